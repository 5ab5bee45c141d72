#pragma once
#include <QString>

namespace korvane::test {

// File access of the calling thread as the unprivileged user "nobody" while it lives, so that
// permission bits stop reads and writes even when the tests run as root (the kernel drops the
// file capabilities with the file-system user id). Without root it changes nothing: the bits
// already hold. Tests check active() and fail, never skip, when it could not switch.
class UnprivilegedFiles {
public:
    UnprivilegedFiles();
    ~UnprivilegedFiles();
    UnprivilegedFiles(const UnprivilegedFiles &) = delete;
    UnprivilegedFiles &operator=(const UnprivilegedFiles &) = delete;

    bool active() const { return active_; }

private:
    bool switched_ = false;
    bool active_ = false;
};

// Sets a file's or folder's permission bits (octal, as chmod takes them); false on failure.
bool setMode(const QString &path, unsigned mode);
// True when a new file can be created in the folder by the current file-system user.
bool canCreateIn(const QString &folder);

} // namespace korvane::test
