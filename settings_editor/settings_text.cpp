#include "settings_editor/settings_text.h"

#include <utility>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimmedBlanks(const QString &s)
{
    int from = 0;
    int to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.mid(from, to - from);
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString withoutEnclosingQuotes(const QString &value)
{
    const QChar first = value.isEmpty() ? QChar() : value.front();
    const bool quoted = value.size() >= 2 && (first == QLatin1Char('"') || first == QLatin1Char('\'')) &&
                        value.back() == first;
    return quoted ? value.mid(1, value.size() - 2) : value;
}

} // namespace

SettingsText::SettingsText(QByteArray bytes) : text(std::move(bytes))
{
    parse();
}

void SettingsText::parse()
{
    lines.clear();
    // One unit per byte, at the byte's position (the QByteArray overload would stop at a NUL).
    const QString units = QString::fromLatin1(text.constData(), text.size());
    const int size = units.size();
    for (int at = 0; at < size;) {
        const int begin = at;
        Line line;
        line.end = at;
        while (line.end < size && units[line.end] != QLatin1Char('\r') && units[line.end] != QLatin1Char('\n'))
            ++line.end;
        line.next = line.end;
        if (line.next < size)
            line.next += units.midRef(line.next, 2) == QLatin1String("\r\n") ? 2 : 1;
        at = line.next;

        int stop = begin; // a NUL ends what the line says
        while (stop < line.end && units[stop] != QChar(0))
            ++stop;
        int from = begin;
        while (from < stop && isBlank(units[from]))
            ++from;
        int to = stop;
        while (to > from && isBlank(units[to - 1]))
            --to;
        const QString says = units.mid(from, to - from);
        if (says.isEmpty()) {
            lines.push_back(line);
            continue;
        }
        line.kind = Kind::Other;
        if (says.front() == QLatin1Char('[')) {
            const int close = says.lastIndexOf(QLatin1Char(']'));
            if (close > 0) {
                line.kind = Kind::Section;
                line.name = trimmedBlanks(says.mid(1, close - 1));
            }
        } else if (const int eq = says.indexOf(QLatin1Char('=')); eq >= 0) {
            line.kind = Kind::Key;
            line.name = trimmedBlanks(says.left(eq));
            line.nameEnd = from + eq;
            while (line.nameEnd > from && isBlank(units[line.nameEnd - 1]))
                --line.nameEnd;
            line.value = trimmedBlanks(says.mid(eq + 1));
        }
        lines.push_back(line);
    }
    const bool broken = !lines.isEmpty() && lines[0].next > lines[0].end;
    lineBreak = broken ? text.mid(lines[0].end, lines[0].next - lines[0].end) : QByteArray("\r\n");
}

int SettingsText::findSection(const QString &name, int *end) const
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !sameName(lines[i].name, name))
            continue;
        *end = i + 1;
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

QString SettingsText::value(const QString &section, const QString &key) const
{
    int end = 0;
    const int header = findSection(trimmedBlanks(section), &end);
    const int line = header < 0 ? -1 : findKey(header, end, trimmedBlanks(key));
    if (line < 0)
        return QString();
    // A key line without a value is present: an empty text, not a null one.
    const QString found = withoutEnclosingQuotes(lines[line].value);
    return found.isNull() ? QString(QLatin1String("")) : found;
}

void SettingsText::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString section = trimmedBlanks(sectionName);
    const QString key = trimmedBlanks(keyName);
    const QByteArray entry = key.toLatin1() + '=' + value.toLatin1();
    int end = 0;
    const int header = findSection(section, &end);
    if (header < 0) {
        // A new section starts on a line of its own at the end of the text.
        const bool atLineStart = text.isEmpty() || text.endsWith('\r') || text.endsWith('\n');
        const QByteArray headerLine = '[' + section.toLatin1() + ']';
        text += (atLineStart ? QByteArray() : lineBreak) + headerLine + lineBreak + entry + lineBreak;
    } else if (const int line = findKey(header, end, key); line >= 0) {
        text.replace(lines[line].nameEnd, lines[line].end - lines[line].nameEnd, '=' + value.toLatin1());
    } else {
        int last = header;
        for (int i = header + 1; i < end; ++i)
            if (lines[i].kind != Kind::Blank)
                last = i;
        const Line &after = lines[last];
        if (after.next == after.end) // the text ends on this line, without a line break
            text.insert(after.end, lineBreak + entry);
        else
            text.insert(after.next, entry + lineBreak);
    }
    parse();
}
