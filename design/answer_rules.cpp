#include "design/answer_rules.hpp"

#include "console/code_page_866.hpp"

namespace rectifier {

std::optional<RectifierKind> circuitOfMenuCode(Single code) {
    if (code == 1) return RectifierKind::HalfWave;
    if (code == 2) return RectifierKind::FullWaveCenterTap;
    if (code == 3) return RectifierKind::Bridge;
    if (code == 4) return RectifierKind::Doubler;
    return std::nullopt;
}

std::optional<Single> coreFactorOf(std::string_view core) {
    // The same length and the same bytes, as the console compares texts.
    if (core == "ШЛ"_cp866 || core == "ОЛ"_cp866) return Single{1};
    if (core == "ПЛ"_cp866) return Single{2};
    return std::nullopt;
}

bool isPositive(Single number) { return number > 0; }

bool isAtLeastOnePercent(Single percent) { return percent >= 1; }

Single rippleFractionOf(Single percent) { return checkedSingle(Extended{percent} / 100); }

}  // namespace rectifier
