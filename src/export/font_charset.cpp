#include "export/font_charset.h"

namespace korvane {
namespace {

struct CharsetCodePage {
    int charset;
    int codePage;
};

constexpr CharsetCodePage kCharsetCodePages[] = {
    {128, 932},  {129, 949},  {130, 949},  {134, 936},  {136, 950},  {161, 1253}, {162, 1254},
    {177, 1255}, {178, 1256}, {186, 1257}, {204, 1251}, {222, 874},  {238, 1250},
};

}  // namespace

int codePageOfCharset(int charset, int hostCodePage) {
    for (const auto& entry : kCharsetCodePages)
        if (entry.charset == charset) return entry.codePage;
    return hostCodePage;
}

int charsetOfCodePage(int codePage) {
    for (const auto& entry : kCharsetCodePages)
        if (entry.codePage == codePage) return entry.charset;
    return 0;
}

}  // namespace korvane
