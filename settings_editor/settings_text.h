#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// A settings file's text, read and changed the way the plug-ins' private-profile functions read
// and write it, so that the editor sees what the plug-ins see and changes nothing else: bytes of
// the machine's ANSI code page in lines that end at CR, LF or CR LF. "[name]" starts a section
// (the name ends at the last "]" that is a character of its own), "name=value" is a key line, and
// any other line says nothing; a NUL ends what its line says. Sections and keys match without
// regard to case and the first of a name counts; names and values lose their surrounding blanks,
// and a value one pair of enclosing quotes.
class SettingsText {
public:
    SettingsText(QByteArray bytes, int codePage);

    // The value's bytes, as the plug-ins convert them: null when the section or the key is
    // missing; a key line without a value gives an empty text. Blanks around the names given do
    // not count.
    QByteArray value(const QString &section, const QString &key) const;
    // Rewrites the key's own line, or adds the key after the last line of its section that says
    // something, or adds the section at the end of the text. Every other byte stays. Names and
    // values are plain ASCII.
    void setValue(const QString &section, const QString &key, const QString &value);

    const QByteArray &bytes() const { return text; }

private:
    enum class Kind { Blank, Other, Section, Key };
    struct Line {
        int end = 0, next = 0; // where the line's text ends, and its line break
        Kind kind = Kind::Blank;
        int nameEnd = 0; // key lines: just past the name
        int valueBegin = 0, valueEnd = 0; // key lines: the value without its surrounding blanks
        QString name;
    };

    void parse();
    // The index of the section's header and of the next header (or the number of lines);
    // -1 for a missing section.
    int findSection(const QString &name, int *end) const;
    int findKey(int header, int end, const QString &key) const;

    QByteArray text;
    int codePage;
    QByteArray lineBreak; // of the first line; CR LF for a text without one, as the plug-ins write
    QVector<Line> lines;
};
