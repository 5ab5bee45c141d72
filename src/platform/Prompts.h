#pragma once
#include "core/Colour.h"

#include <QString>
#include <optional>

namespace korvane {

// Every modal thing the program shows goes through here, so tests can answer without blocking.
class Prompts {
public:
    virtual ~Prompts() = default;
    // Information box with one OK button ("Data successfully saved.", "Incorrect values!", ...).
    virtual void information(const QString &text) = 0;
    // Error box with a caption and the error icon ("Error" / "An error occured while saving data!").
    virtual void error(const QString &caption, const QString &text) = 0;
    // The standard error box for a failure that ended a handler; shows the failure's own text.
    virtual void failure(const QString &text) = 0;
    // Warning question with Yes and No; true on Yes.
    virtual bool question(const QString &caption, const QString &text) = 0;
    // File dialogs; filter as "Data files (*.dat)", empty optional when cancelled.
    // The selected filter comes back through selectedFilter when given.
    virtual std::optional<QString> openFileName(const QString &filter, const QString &initialName) = 0;
    // The name as the operator chose it: the dialog adds no extension and asks nothing, since
    // only the caller knows the name really written (chooseSaveName asks about that one).
    virtual std::optional<QString> saveFileName(const QString &filter, const QString &initialName,
                                                QString *selectedFilter = nullptr) = 0;
};

} // namespace korvane
