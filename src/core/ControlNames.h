#pragma once
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

// The objectName of every control of the main window, declared once: the layout names its widgets
// with these, the operations address them through Controls with these, and tests find them with
// these. A misspelt name is a compile error instead of a warning at run time.
namespace korvane::names {

// Controls that exist once. One X-macro list, so the constants and allControlNames() cannot drift.
// clang-format off
#define KORVANE_CONTROL_NAMES(X)                                                                    \
    /* window frame, menu, timers */                                                                \
    X(MForm) X(Central) X(PC) X(Status) X(RPanel)                                                   \
    X(mFile) X(mSettings) X(mReplayLog) X(mExit) X(mHelp) X(mAbout)                                         \
    X(GVTimer) X(PSUOnTimer) X(TRTimer) X(TestWatchTimer) X(SequenceTimer)                                  \
    /* pages of PC */                                                                               \
    X(TestingTab) X(KHXTab) X(EffTab) X(NoiseTab) X(STSTab) X(DebugTab) X(TSReport)                 \
    /* right-hand panel */                                                                          \
    X(PSUGB) X(PWRONLabel) X(PWROFFLabel) X(PSUStatusLabel) X(bPSUON) X(bPSUOFF)                    \
    X(StandGB) X(ConnectInfoLabel) X(bConnect) X(bDisconnect)                                      \
    X(OutputGB) X(ACGB) X(ACVLabel) X(ACCLabel) X(ACFLabel) X(ACPLabel) X(ThermalGB)                \
    X(GraphsGB) X(bRandomGraph) X(bRepaintGraphs) X(bClearGraphs) X(bKHXSave) X(bKHXLoad)           \
    /* Testing page */                                                                              \
    X(ManualGB) X(bSetAll) X(bLowLoad)                                                              \
    X(TRGB) X(ChannelList) X(TRCEdit) X(TRIEdit) X(cbTREnable) X(bApplyTR) X(bStartTR) X(bStopTR)   \
    X(ATGB) X(bATStart) X(bATStop) X(bStartPFC) X(bStopPFC) X(bStartNoise) X(bStopNoise)            \
    X(bSTStart) X(bSTStop) X(TestProgress)                                                          \
    X(AuxGB) X(AuxSensor1) X(AuxSensor2) X(FanGB) X(FANLabel1) X(FANLabel2) X(TimerGB) X(TimerLabel) \
    /* graph pages: sheet controls, bottom panels, save buttons, read-out groups and labels */      \
    X(KHX_GPC) X(Eff_GPC) X(Noise_GPC) X(STS_GPC)                                                   \
    X(BPanel) X(BPanel2) X(BPanel3) X(BPanel4)                                                      \
    X(BPanelDataGB) X(BPanel2DataGB) X(BPanel3DataGB) X(BPanel4DataGB)                              \
    X(KHXPointGB) X(Graph_KHX_VLabel) X(Graph_KHX_CLabel) X(Graph_KHX_DLabel)                       \
    X(FanPointGB) X(Graph_FAN_F1Label) X(Graph_FAN_F2Label) X(Graph_FAN_TLabel)                     \
    X(PFCPointGB) X(Graph_PFC_PLabel) X(Graph_PFC_ELabel)                                           \
    X(NoisePointGB) X(Graph_Noise_NLabel)                                                           \
    X(STSPointGB) X(STS_VLabel) X(STS_CLabel) X(STS_DLabel)                                         \
    /* Debug page */                                                                                \
    X(DebugGB) X(DebugMemo) X(DebugPanel) X(DebugEdit1) X(DebugEdit2) X(bDebugReceive)              \
    X(bDebugSend) X(DebugFilter) X(DebugFollow) X(DebugPause) X(DebugTimes)       \
    X(bDebugSave)                                                                                   \
    /* Report page */                                                                               \
    X(ReportUnitGB) X(ReportVendor) X(ReportModel) X(ReportCode) X(ReportPower)                     \
    X(ReportSN) X(ReportOperator) X(ReportVerdict) X(ReportChecks) X(bSaveReport) X(bExportCsv)     \
    X(bRecordUnit) X(bNewUnit) X(bTestUnit) X(bAbortUnit) X(TestUnitProgress) X(ReportPlan)         \
    X(ReportPlanInfo)                                                                               \
    /* History page */                                                                              \
    X(TSHistory) X(HistoryFilter) X(HistoryVerdict) X(HistoryDateRange) X(HistoryFrom) X(HistoryTo)  \
    X(HistoryTable) X(HistoryProblem) X(HistoryWaiting) X(bHistoryOpen) X(bHistoryExport)            \
    X(HistoryRefused) X(bHistoryExportRefused)                                                      \
    /* traffic-log replay panel */                                                                  \
    X(ReplayForm) X(ReplayInfo) X(ReplaySpeed) X(ReplayProgress) X(bReplayCancel)
// clang-format on

#define KORVANE_DECLARE_CONTROL_NAME(name) inline constexpr QLatin1StringView name{#name};
KORVANE_CONTROL_NAMES(KORVANE_DECLARE_CONTROL_NAME)
#undef KORVANE_DECLARE_CONTROL_NAME

// Controls whose objectName does not say what they are: code calls them by their role, the window
// keeps the name it has always had.
// clang-format off
#define KORVANE_ROLE_NAMED_CONTROLS(X)                                                              \
    X(standErrorLabel, ErrroLabel) X(clearDebugMemo, AdvGlowButton1)                                \
    X(saveCrossLoadImage, bSaveImage) X(saveEfficiencyImage, AdvGlowButton4)                        \
    X(saveNoiseImage, AdvGlowButton7) X(saveStbImage, AdvGlowButton2)
// clang-format on

#define KORVANE_DECLARE_ROLE_NAME(role, name) inline constexpr QLatin1StringView role{#name};
KORVANE_ROLE_NAMED_CONTROLS(KORVANE_DECLARE_ROLE_NAME)
#undef KORVANE_DECLARE_ROLE_NAME

// Numbered families. Channels run 1..11 (the channel table), graph images and their sheets 1..26.
QString channelGroup(int channel);        // CH<n>GB
QString voltageLabel(int channel);        // V<n>Sensor
QString currentLabel(int channel);        // C<n>Sensor
QString powerLabel(int channel);          // P<n>Sensor
QString noiseLevelLabel(int channel);     // NL<n>Sensor
QString noiseFrequencyLabel(int channel); // NF<n>Sensor
QString verdictLabel(int channel);        // CP<n>Status
QString loadBar(int channel);             // PSUC<n>Bar
QString loadEdit(int channel);            // PSUC<n>Edit
QString setLoadButton(int channel);       // bSet<n>
QString estimatedPowerLabel(int channel); // EstPower<n>
QString temperatureLabel(int sensor);     // T<n>Sensor, 1..4
QString outputPowerLabel(int line);       // PSUpower<n>Label, 1..4: low, high, total, efficiency
QString testEdit(int box);                // ATEdit<n>, 1..7
QString statusPanel(int panel);           // StatusPanel<n>, 1..3
QString graphImage(int image);            // Image<n>
QString graphSheet(int image);            // Sheet<n>

constexpr int TemperatureSensorCount = 4;
constexpr int OutputPowerLineCount = 4;
constexpr int TestEditCount = 7;
constexpr int StatusPanelCount = 3;

// Every name above, the families expanded: what the window must have and all a test may address.
const QStringList &allControlNames();

} // namespace korvane::names

// The settings dialog's controls: a window of its own that the dialog builds and reads itself,
// never addressed through Controls, so none of them is in allControlNames(). The calibration and
// threshold edits are named after their settings keys by the settings description.
namespace korvane::names::settingsDialog {

// clang-format off
#define KORVANE_SETTINGS_DIALOG_NAMES(X)                                                            \
    X(TSettingsForm) X(SPC) X(SettingsPlanNote) X(bDefault) X(bOk) X(bCancel)                       \
    X(cbEnableLog) X(LVRatioEdit) X(GVTimerEdit)                                                    \
    X(PortList) X(PortSpeedList) X(PortDataBitsList) X(PortParityList) X(PortStopbitsList)          \
    X(PortHandshakingList) X(DeviceList)                                                            \
    X(MdacList) X(bCalibrate)                                                                       \
    X(PSUVendorEdit) X(PSUModelEdit) X(PSUCodeEdit) X(PSUSerialEdit) X(PSUPowerEdit)                \
    X(bLoadPSU) X(bSavePSU)                                                                         \
    X(DotShapeList) X(DWEdit) X(DHEdit)                                                             \
    X(DatabaseDriverList) X(DatabasePathEdit) X(DatabaseHostEdit) X(DatabasePortEdit)               \
    X(DatabaseNameEdit) X(DatabaseUserEdit) X(DatabaseSslModeList) X(bTestConnection)               \
    X(DatabaseTestResult)
// clang-format on

#define KORVANE_DECLARE_CONTROL_NAME(name) inline constexpr QLatin1StringView name{#name};
KORVANE_SETTINGS_DIALOG_NAMES(KORVANE_DECLARE_CONTROL_NAME)
#undef KORVANE_DECLARE_CONTROL_NAME

QString guiColourBox(int group);     // GUIColorBox<n>, 1..3
QString graphColourBox(int colour);  // ColorBox<n>, 1..28
QString psuCurrentEdit(int channel); // PSUC<n>Edit, as the main window's load edits

} // namespace korvane::names::settingsDialog
