/*
 * Splits the byte text into one Line per physical line, recording byte offsets of the line end,
 * the break, the key name's end and the value's bounds. Section and key names are decoded through
 * CodePage so they can be compared case-insensitively. value and setValue scan these Lines to find
 * the first matching section and then the first matching key inside it. setValue edits the bytes
 * in place and then calls parse again, because every stored offset indexes into text and is stale
 * after an insert or replace.
 */
#include "settings_editor/settings_text.h"

#include "settings_editor/code_page.h"

#include <utility>

namespace {

template <typename Char> bool isBlank(Char c)
{
    // Only space and tab are blanks, not the wider whitespace that QString::trimmed would remove.
    return c == Char(' ') || c == Char('\t');
}

QString trimmedBlanks(const QString &s)
{
    int from = 0;
    int to = s.size();
    while (from < to && isBlank(s[from].unicode()))
        ++from;
    while (to > from && isBlank(s[to - 1].unicode()))
        --to;
    return s.mid(from, to - from);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool enclosedInQuotes(const char *from, const char *to)
{
    // `"abc"` and `'abc'` lose their quotes; `"abc'` and a lone `"` keep them.
    return to - from >= 2 && (*from == '"' || *from == '\'') && to[-1] == *from;
}

} // namespace

SettingsText::SettingsText(QByteArray bytes, int page) : text(std::move(bytes)), codePage(page)
{
    parse();
}

void SettingsText::parse()
{
    lines.clear();
    const CodePage page(codePage);
    // Line breaks, blanks, "=", quotes and a NUL are never the second byte of a double-byte
    // character, so they are found among the bytes; a "]" can be one, so it is found among the
    // characters.
    const char *const units = text.constData();
    const int size = text.size();
    // Each pass moves at to line.next, which is past at whenever bytes remain, so the loop always
    // ends.
    for (int at = 0; at < size;) {
        const int begin = at;
        Line line;
        line.end = at;
        while (line.end < size && units[line.end] != '\r' && units[line.end] != '\n')
            ++line.end;
        line.next = line.end;
        if (line.next < size)
            line.next += units[line.next] == '\r' && line.next + 1 < size && units[line.next + 1] == '\n' ? 2 : 1;
        at = line.next;

        int stop = begin; // a NUL ends what the line says
        while (stop < line.end && units[stop] != '\0')
            ++stop;
        int from = begin;
        while (from < stop && isBlank(units[from]))
            ++from;
        int to = stop;
        while (to > from && isBlank(units[to - 1]))
            --to;
        // The line keeps kind Blank and no name, so findKey and setValue's search for the last
        // line skip it.
        if (from == to) {
            lines.push_back(line);
            continue;
        }
        line.kind = Kind::Other;
        // The first "=" splits the line, so a name can never contain "=" but a value can.
        int eq = from;
        while (eq < to && units[eq] != '=')
            ++eq;
        // A line starting with "[" is never a key line, even when it holds "=". Without a "]" it
        // is Other, so "[Main" names no section while "[Main] x" names "Main".
        if (units[from] == '[') {
            const QString inside = page.decode(units + from + 1, to - from - 1);
            const int close = inside.lastIndexOf(QLatin1Char(']'));
            if (close >= 0) {
                line.kind = Kind::Section;
                line.name = trimmedBlanks(inside.left(close));
            }
        } else if (eq < to) {
            line.kind = Kind::Key;
            line.nameEnd = eq;
            // nameEnd excludes blanks before "=", and setValue rewrites the line from this offset
            // onward.
            while (line.nameEnd > from && isBlank(units[line.nameEnd - 1]))
                --line.nameEnd;
            line.name = page.decode(units + from, line.nameEnd - from);
            line.valueBegin = eq + 1;
            while (line.valueBegin < to && isBlank(units[line.valueBegin]))
                ++line.valueBegin;
            line.valueEnd = to;
        }
        lines.push_back(line);
    }
    // If the first line has no break, because the text is empty or a single line, new lines use CR
    // LF.
    const bool broken = !lines.isEmpty() && lines[0].next > lines[0].end;
    lineBreak = broken ? text.mid(lines[0].end, lines[0].next - lines[0].end) : QByteArray("\r\n");
}

int SettingsText::findSection(const QString &name, int *end) const
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !sameName(lines[i].name, name))
            continue;
        *end = i + 1;
        // end stops at the next header, so a later section with the same name is never searched
        // for keys.
        while (*end < lines.size() && lines[*end].kind != Kind::Section)
            ++*end;
        return i;
    }
    return -1;
}

int SettingsText::findKey(int header, int end, const QString &key) const
{
    for (int i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, key))
            return i;
    return -1;
}

QByteArray SettingsText::value(const QString &section, const QString &key) const
{
    int end = 0;
    const int header = findSection(trimmedBlanks(section), &end);
    const int line = header < 0 ? -1 : findKey(header, end, trimmedBlanks(key));
    if (line < 0)
        return QByteArray();
    const char *from = text.constData() + lines[line].valueBegin;
    const char *to = text.constData() + lines[line].valueEnd;
    if (enclosedInQuotes(from, to)) {
        ++from;
        --to;
    }
    // A key line without a value is present: an empty text, not a null one.
    return QByteArray(from, int(to - from));
}

void SettingsText::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString section = trimmedBlanks(sectionName);
    const QString key = trimmedBlanks(keyName);
    // toLatin1 assumes the plain ASCII names and values that the class promises.
    const QByteArray entry = key.toLatin1() + '=' + value.toLatin1();
    int end = 0;
    const int header = findSection(section, &end);
    if (header < 0) {
        // A new section starts on a line of its own at the end of the text.
        const bool atLineStart = text.isEmpty() || text.endsWith('\r') || text.endsWith('\n');
        const QByteArray headerLine = '[' + section.toLatin1() + ']';
        text += (atLineStart ? QByteArray() : lineBreak) + headerLine + lineBreak + entry + lineBreak;
    } else if (const int line = findKey(header, end, key); line >= 0) {
        // Everything from the name's end to the line's end is replaced, including blanks, the old
        // value, a trailing remark and anything after a NUL. The name, its leading blanks and the
        // line break stay, so "  Width = 12 ; mm" becomes "  Width=15".
        text.replace(lines[line].nameEnd, lines[line].end - lines[line].nameEnd, '=' + value.toLatin1());
    } else {
        // This is the section's last line that is not Blank, or the header itself, so the new key
        // goes before blank lines that separate it from the next section. Remark lines count as
        // lines that say something.
        int last = header;
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind != Kind::Blank)
                last = i;
        const Line &after = lines[last];
        // For "[A]\r\nx=1" with no final break, "\r\ny=2" is appended after "x=1".
        if (after.next == after.end) // the text ends on this line, without a line break
            text.insert(after.end, lineBreak + entry);
        else
            text.insert(after.next, entry + lineBreak);
    }
    parse();
}
