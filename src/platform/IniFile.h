#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korvane {

// One INI file held in memory for one operation: load, read or change any number of keys,
// save once. Section and key names compare without case. Every line the program does not
// change (comments, blank lines, unknown keys, spelling of names) is written back byte for
// byte. Text is UTF-8, or Windows-1252 in a file whose bytes are not UTF-8 (written by the
// earlier Windows program); values are written back in the file's own form.
class IniFile {
public:
    // A missing file reads as empty. So does one that exists but cannot be read; it is marked
    // unreadable and never saved over.
    static IniFile load(const QString &path);
    bool unreadable() const { return unreadable_; }
    // Text held elsewhere (a database), read by the same rules; it has no path to be saved to.
    static IniFile fromBytes(const QByteArray &bytes);

    const QString &path() const { return path_; }

    // The value of the first matching key in the first matching section, blanks trimmed.
    std::optional<QString> value(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;

    // Every section, key and stray line in file order, for readers that must name the line of a
    // fault. Comments and blank lines are left out; a stray line is text that is neither.
    struct Entry {
        enum class Kind { Section, Key, Stray };
        Kind kind;
        int line;        // from 1
        QString section; // the section the line is in; its own name for a section line
        QString key;
        QString value; // blanks trimmed
    };
    QList<Entry> entries() const;

    // Replaces the value on the key's own line, or adds the key at the end of its section,
    // or adds the section at the end of the file.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes beside the file and renames over it, so a failure leaves the old file whole (in place
    // where only the file is writable). Throws Failure("Unable to write to <path>"), also for a
    // file that was unreadable.
    void save() const;

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        QByteArray text;   // without its line end
        QByteArray ending; // "\r\n", "\n" or nothing on an unterminated last line
        Kind kind = Kind::Other;
        QString name;          // section or key name
        qsizetype valueAt = 0; // byte offset of the value on a key line
    };

    void parseAll(const QByteArray &bytes);
    static Line parse(QByteArray text, QByteArray ending, bool first, bool ansi);
    QByteArray encode(const QString &text) const;
    qsizetype findSection(const QString &section) const;
    qsizetype sectionEnd(qsizetype sectionLine) const; // index of the next section line or size
    std::optional<qsizetype> findKey(qsizetype sectionLine, const QString &key) const;
    Line makeLine(const QByteArray &text) const;

    QString path_;
    QList<Line> lines_;
    QByteArray newline_;
    bool unreadable_ = false;
    bool ansi_ = false; // Windows-1252 rather than UTF-8

    QByteArray text() const;
};

} // namespace korvane
