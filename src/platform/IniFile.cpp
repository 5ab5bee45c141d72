/*
 * Holds an ini file as its raw lines, so that saving changes only what was set. Reading splits the
 * bytes into lines and marks each as a section, a key or neither; value and entries decode from
 * those lines, setValue edits or inserts them, and text joins them again. Additions follow the
 * file's encoding, UTF-8 where its bytes are valid and Windows-1252 otherwise, and its first line
 * ending.
 */
#include "platform/IniFile.h"

#include "core/Errors.h"
#include "core/Windows1252.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QStringDecoder>

namespace korvane {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool sameName(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// hasError tells something only after the decoder has run over the bytes; the decoded text itself
// is not needed.
bool isUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder(bytes);
    return !decoder.hasError();
}

QString decodeAs(QByteArrayView bytes, bool ansi) {
    return ansi ? fromWindows1252(bytes) : QString::fromUtf8(bytes);
}

} // namespace

// The line keeps its bytes untouched and only gains a kind, a name and the offset of its value.
// Comments, blank lines and malformed ones keep the default kind and are still saved as they were.
IniFile::Line IniFile::parse(QByteArray text, QByteArray ending, bool first, bool ansi) {
    Line line;
    line.text = std::move(text);
    line.ending = std::move(ending);
    // A byte-order mark stays in the file but is not part of the first line's name.
    const qsizetype start = first && line.text.startsWith(Bom) ? Bom.size() : 0;
    const QByteArray body = line.text.mid(start).trimmed();
    if (body.startsWith('[')) {
        const qsizetype close = body.indexOf(']');
        // "[ PSU ] note" is section PSU: what follows the bracket is ignored. Without a closing
        // bracket the line is no section.
        if (close > 0) {
            line.kind = Kind::Section;
            line.name = decodeAs(body.mid(1, close - 1), ansi).trimmed();
        }
        return line;
    }
    if (body.startsWith(';') || body.startsWith('#')) return line;
    // Searched in the untrimmed text, because valueAt must be an offset into it. The first '='
    // divides, so a value may contain more of them.
    const qsizetype equals = line.text.indexOf('=', start);
    if (equals < 0) return line;
    const QString key = decodeAs(line.text.mid(start, equals - start), ansi).trimmed();
    if (key.isEmpty()) return line;
    line.kind = Kind::Key;
    line.name = key;
    line.valueAt = equals + 1;
    // In "Power = 500" the '=' is at 6 and valueAt moves from 7 to 8, so setValue keeps "Power = "
    // with its spacing.
    while (line.valueAt < line.text.size() && isBlank(line.text[line.valueAt]))
        ++line.valueAt;
    return line;
}

IniFile IniFile::load(const QString &path) {
    IniFile ini;
    ini.path_ = path;
    QFile file(path);
    QByteArray bytes;
    // A missing file is not unreadable: it loads as empty, and save may create it.
    if (file.exists()) {
        if (file.open(QIODevice::ReadOnly)) bytes = file.readAll();
        ini.unreadable_ = !file.isOpen() || file.error() != QFileDevice::NoError;
        // After a failed read no part of the file is parsed, so half of it cannot pass for the
        // whole.
        if (ini.unreadable_) bytes.clear();
    }
    ini.parseAll(bytes);
    return ini;
}

IniFile IniFile::fromBytes(const QByteArray &bytes) {
    IniFile ini;
    ini.parseAll(bytes);
    return ini;
}

void IniFile::parseAll(const QByteArray &bytes) {
    IniFile &ini = *this;
    // Pure ASCII counts as UTF-8, so a later value with other characters is written in UTF-8.
    ini.ansi_ = !isUtf8(bytes);
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', pos);
        QByteArray ending;
        if (end < 0) {
            // A last line without a line break keeps an empty ending, so saving adds none.
            end = bytes.size();
        } else if (end > pos && bytes[end - 1] == '\r') {
            // For "a=1\r\n" the '\n' is at 4; end steps back to 3, the text is "a=1", and the next
            // line starts at 3 + 2 = 5.
            ending = "\r\n";
            --end;
        } else {
            ending = "\n";
        }
        if (ini.newline_.isEmpty()) ini.newline_ = ending;
        ini.lines_.append(parse(bytes.mid(pos, end - pos), ending, pos == 0, ini.ansi_));
        pos = end + ending.size();
    }
    // Reached when the file is empty or its only line has no break.
    if (ini.newline_.isEmpty()) {
#ifdef Q_OS_WIN
        ini.newline_ = "\r\n";
#else
        ini.newline_ = "\n";
#endif
    }
}

// The first section of that name counts; findKey does not look into a later block of the same
// name.
qsizetype IniFile::findSection(const QString &section) const {
    for (qsizetype i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && sameName(lines_[i].name, section)) return i;
    return -1;
}

qsizetype IniFile::sectionEnd(qsizetype sectionLine) const {
    qsizetype i = sectionLine + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section)
        ++i;
    return i;
}

std::optional<qsizetype> IniFile::findKey(qsizetype sectionLine, const QString &key) const {
    const qsizetype end = sectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && sameName(lines_[i].name, key)) return i;
    return std::nullopt;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const {
    const qsizetype s = findSection(section);
    if (s < 0) return std::nullopt;
    const auto k = findKey(s, key);
    if (!k) return std::nullopt;
    const Line &line = lines_[*k];
    return decodeAs(line.text.mid(line.valueAt), ansi_).trimmed();
}

// Unlike value, lists repeated keys and sections too, in file order, which lets readPlan report
// them by line number, counted from 1.
QList<IniFile::Entry> IniFile::entries() const {
    QList<Entry> entries;
    QString section;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const Line &line = lines_[i];
        const int number = static_cast<int>(i + 1);
        if (line.kind == Kind::Section) {
            section = line.name;
            entries.append({Entry::Kind::Section, number, section, {}, {}});
        } else if (line.kind == Kind::Key) {
            entries.append({Entry::Kind::Key, number, section, line.name,
                            decodeAs(line.text.mid(line.valueAt), ansi_).trimmed()});
        } else {
            const QByteArray body =
                (i == 0 && line.text.startsWith(Bom) ? line.text.mid(Bom.size()) : line.text).trimmed();
            // What is left is neither blank nor a comment, such as "[PSU" without its bracket or
            // "=5" without a key.
            if (!body.isEmpty() && !body.startsWith(';') && !body.startsWith('#'))
                entries.append({Entry::Kind::Stray, number, section, {}, decodeAs(body, ansi_)});
        }
    }
    return entries;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const {
    return value(section, key).value_or(fallback);
}

IniFile::Line IniFile::makeLine(const QByteArray &text) const {
    return parse(text, newline_, false, ansi_);
}

QByteArray IniFile::encode(const QString &text) const {
    return ansi_ ? toWindows1252(text) : text.toUtf8();
}

// Changes the lines in memory only; the file stays as it is until save.
void IniFile::setValue(const QString &section, const QString &key, const QString &value) {
    // A line break inside a value would split it into lines of its own.
    QByteArray bytes = encode(value);
    bytes.replace('\r', ' ').replace('\n', ' ');
    const QByteArray keyLine = encode(key) + '=' + bytes;

    const qsizetype s = findSection(section);
    if (s < 0) {
        // Without this a last line that has no break would run together with the new section's
        // heading.
        if (!lines_.isEmpty() && lines_.last().ending.isEmpty()) lines_.last().ending = newline_;
        lines_.append(makeLine('[' + encode(section) + ']'));
        lines_.append(makeLine(keyLine));
        return;
    }
    if (const auto k = findKey(s, key)) {
        Line &line = lines_[*k];
        // Only the bytes from valueAt on are replaced, so the key's spelling, the spacing and the
        // line ending stay.
        line.text = line.text.left(line.valueAt) + bytes;
        return;
    }
    // After the section's last non-blank line, so blank lines before the next section stay there.
    qsizetype last = sectionEnd(s) - 1;
    // Stops at the section's own line at the latest, so a section without keys gets the new one
    // right below its heading.
    while (last > s && lines_[last].text.trimmed().isEmpty())
        --last;
    if (lines_[last].ending.isEmpty()) lines_[last].ending = newline_;
    lines_.insert(last + 1, makeLine(keyLine));
}

void IniFile::save() const {
    // A file that could not be read would lose every line the program did not change.
    if (unreadable_ || !saveFileContents(path_, text()))
        throw Failure(QStringLiteral("Unable to write to %1").arg(path_));
}

// For a file that was read and not changed this gives back exactly its bytes, mixed line endings
// included.
QByteArray IniFile::text() const {
    QByteArray bytes;
    for (const Line &line : lines_)
        bytes += line.text + line.ending;
    return bytes;
}

} // namespace korvane
