/*
 * Picks 936 or 1252 from the environment and opens an iconv converter from that page to UTF-16LE,
 * which decode hands to AppendDecoded.
 */
#include "settings_editor/code_page.h"

#include "platform/ansi_decode.h"

#include <string>
#include <string_view>

int CodePage::machine()
{
    return qEnvironmentVariableIntValue("TAVRO_ANSI_CODE_PAGE") == 936 ? 936 : 1252;
}

CodePage::CodePage(int number) : converter(iconv_open("UTF-16LE", number == 936 ? "CP936" : "CP1252"))
{
}

CodePage::~CodePage()
{
    // A failed iconv_open leaves iconv_t(-1), which must not be closed.
    if (converter != iconv_t(-1))
        iconv_close(converter);
}

QString CodePage::decode(const char *bytes, int size) const
{
    std::u16string text;
    AppendDecoded(converter, std::string_view(bytes, size_t(size)), text);
    return QString::fromUtf16(text.data(), int(text.size()));
}
