// Glyph lookup along a language font's fallback chain (with the glyph lock), for Latin, Chinese
// and Korean text, beside the font format's own lookup without chain or lock.
#include "screen/fonts/ui_fonts.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<uint32_t> code_points(const char *utf8)
{
    std::vector<uint32_t> out;
    uint32_t i = 0;
    while (utf8[i] != '\0') out.push_back(_lv_txt_encoded_next(utf8, &i));
    return out;
}

// Texts of the table: Latin from the language font, Chinese from the language font, Hangul one
// step further in the CJK fallback.
const std::vector<uint32_t> &letters(int which)
{
    static const std::vector<uint32_t> latin = code_points("DefectivePixelCorrection");
    static const std::vector<uint32_t> chinese = code_points("弹道计算器是否保存坏点校准数据");
    static const std::vector<uint32_t> korean = code_points("불량화소보정데이터를저장하시겠습니까");
    return which == 0 ? latin : which == 1 ? chinese : korean;
}

void BM_GlyphLookupChain(benchmark::State &state)
{
    const std::vector<uint32_t> &text = letters(static_cast<int>(state.range(0)));
    lv_font_glyph_dsc_t g;
    for (auto _ : state) {
        for (uint32_t cp : text) {
            benchmark::DoNotOptimize(lv_font_get_glyph_dsc(&ui_i18n_24, &g, cp, 0));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GlyphLookupChain)->ArgName("latin0_chinese1_korean2")->Arg(0)->Arg(1)->Arg(2);

// Baseline: the font format's lookup in the font that holds the glyph, no chain, no lock.
void BM_GlyphLookupDirect(benchmark::State &state)
{
    const int which = static_cast<int>(state.range(0));
    const std::vector<uint32_t> &text = letters(which);
    const lv_font_t *font = which == 2 ? &ui_i18n_cjk_24 : &ui_i18n_24;
    lv_font_glyph_dsc_t g;
    for (auto _ : state) {
        for (uint32_t cp : text) {
            benchmark::DoNotOptimize(font->get_glyph_dsc(font, &g, cp, 0));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GlyphLookupDirect)->ArgName("latin0_chinese1_korean2")->Arg(0)->Arg(1)->Arg(2);

}  // namespace
