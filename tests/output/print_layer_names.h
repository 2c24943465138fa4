#pragma once
// The names of the layers that the print tables switch, as the host shows them: written out here
// so that the tests do not take them from the code under test.
inline constexpr char16_t kMark[] = u"Mark Layer";
inline constexpr char16_t kExtra[] = u"Extra Layer";
inline constexpr char16_t kAssist[] = u"Assist Layer";
inline constexpr char16_t kCrease[] = u"Crease Layer";
inline constexpr char16_t kCut[] = u"Cut Layer";

// The same names in Chinese, as the host shows them on a Chinese Windows.
inline constexpr char16_t kMarkCn[] = u"\u6807\u8BB0\u5C42";
inline constexpr char16_t kExtraCn[] = u"\u9644\u52A0\u5C42";
inline constexpr char16_t kAssistCn[] = u"\u8F85\u52A9\u5C42";
inline constexpr char16_t kCreaseCn[] = u"\u538B\u75D5\u5C42";
inline constexpr char16_t kCutCn[] = u"\u5207\u5272\u5C42";
