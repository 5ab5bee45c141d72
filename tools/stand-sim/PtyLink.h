#pragma once
#include <QByteArray>
#include <QString>

namespace korvane::sim {

// The stand's end of the line: the master side of a raw pseudo-terminal, with a symlink to the
// slave at a stable path. A slave descriptor stays open here so the master never sees a hang-up
// when the program closes and reopens the port.
class PtyLink {
public:
    explicit PtyLink(const QString &linkPath); // throws std::runtime_error
    ~PtyLink();
    PtyLink(const PtyLink &) = delete;
    PtyLink &operator=(const PtyLink &) = delete;

    int fd() const { return master_; }
    QString linkPath() const { return linkPath_; }
    // Bytes written to the line that the program has not read yet.
    int unreadBytes() const;
    // Closes both ends and removes the link (only if it still points at our slave).
    void close();

private:
    int master_ = -1;
    int slave_ = -1;
    QByteArray slavePath_;
    QString linkPath_;
};

} // namespace korvane::sim
