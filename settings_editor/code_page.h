#pragma once

#include <QString>

#include <iconv.h>

// The ANSI code page in which the plug-ins read the settings file's bytes: a byte that starts a
// double-byte character takes the next one with it, so a "]" or "[" there is no bracket.
class CodePage {
public:
    // The page of the machine that started the editor, which passes it in TAVRO_ANSI_CODE_PAGE;
    // 1252, the machine's default, without it or for a page the machine does not have.
    static int machine();

    explicit CodePage(int number);
    ~CodePage();
    CodePage(const CodePage &) = delete;
    CodePage &operator=(const CodePage &) = delete;

    // The bytes' characters, as the plug-ins decode them: U+FFFD for a byte that starts none.
    QString decode(const char *bytes, int size) const;

private:
    iconv_t converter;
};
