#pragma once
#include "core/GraphImageCount.h"
#include "graphs/GraphFrame.h"

#include <array>

namespace korvane {

// Index of a graph page in the main page control "PC".
enum GraphPageIndex { CrossLoadGraphPage = 1, EfficiencyGraphPage, NoiseGraphPage, StbGraphPage };

// One graph image: what it draws, the page that shows it and its sheet's caption there.
struct GraphImage {
    int image; // 1..26, as the Image<n> and Sheet<n> controls
    GraphKind kind;
    GraphPageIndex page;
    const char *sheetCaption;
};

// Every image by number; a page's sheets are its images in this order.
inline constexpr std::array<GraphImage, GraphImageCount> GraphImages{{
    {1, GraphKind::Khx, CrossLoadGraphPage, "3.3V"},
    {2, GraphKind::Khx, CrossLoadGraphPage, "5V"},
    {3, GraphKind::Khx, CrossLoadGraphPage, "5Vstb"},
    {4, GraphKind::Khx, CrossLoadGraphPage, "12V1"},
    {5, GraphKind::Khx, CrossLoadGraphPage, "12V2"},
    {6, GraphKind::Khx, CrossLoadGraphPage, "12V3"},
    {7, GraphKind::Khx, CrossLoadGraphPage, "12V4"},
    {8, GraphKind::Khx, CrossLoadGraphPage, "12V5"},
    {9, GraphKind::Khx, CrossLoadGraphPage, "12V6"},
    {10, GraphKind::Khx, CrossLoadGraphPage, "12V7"},
    {11, GraphKind::Khx, CrossLoadGraphPage, "12V8"},
    {12, GraphKind::Pfc, EfficiencyGraphPage, "PFC"},
    {13, GraphKind::Fan, EfficiencyGraphPage, "Fan"},
    {14, GraphKind::Noise, NoiseGraphPage, "3.3V"},
    {15, GraphKind::Noise, NoiseGraphPage, "5V"},
    {16, GraphKind::Noise, NoiseGraphPage, "5vstb"},
    {17, GraphKind::Noise, NoiseGraphPage, "12V1"},
    {18, GraphKind::Noise, NoiseGraphPage, "12V2"},
    {19, GraphKind::Noise, NoiseGraphPage, "12V3"},
    {20, GraphKind::Noise, NoiseGraphPage, "12V4"},
    {21, GraphKind::Noise, NoiseGraphPage, "12V5"},
    {22, GraphKind::Noise, NoiseGraphPage, "12V6"},
    {23, GraphKind::Noise, NoiseGraphPage, "12V7"},
    {24, GraphKind::Noise, NoiseGraphPage, "12V8"},
    {25, GraphKind::Khx, CrossLoadGraphPage, "12V Summary"},
    {26, GraphKind::Stb, StbGraphPage, "+5Vstb test"},
}};

// The images the painters single out, named from the table.
inline constexpr int PfcImage = 12;
inline constexpr int FanImage = 13;
inline constexpr int FirstNoiseImage = 14;
inline constexpr int LastNoiseImage = 24;
inline constexpr int SummaryImage = 25;
inline constexpr int StbImage = 26;

// The image's row, or nullptr for a number outside 1..26.
constexpr const GraphImage *graphImageOf(int image) {
    return image >= 1 && image <= GraphImageCount ? &GraphImages[static_cast<size_t>(image - 1)] : nullptr;
}

static_assert(graphImageOf(PfcImage)->kind == GraphKind::Pfc &&
              graphImageOf(FanImage)->kind == GraphKind::Fan &&
              graphImageOf(FirstNoiseImage - 1)->kind != GraphKind::Noise &&
              graphImageOf(FirstNoiseImage)->kind == GraphKind::Noise &&
              graphImageOf(LastNoiseImage)->kind == GraphKind::Noise &&
              graphImageOf(SummaryImage)->kind == GraphKind::Khx &&
              graphImageOf(StbImage)->kind == GraphKind::Stb);

} // namespace korvane
