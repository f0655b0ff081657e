// The list-line reader and the number forms every data file of the main program goes through.
#include "common/listline.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/typed_number.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    common::ListReader reader(text);
    // The bytes choose the order of calls, as the readers mix them.
    for (std::size_t i = 0; i < size && !reader.atEnd(); ++i) {
        switch (data[i] % 4) {
            case 0:
                (void)reader.item();
                break;
            case 1:
                (void)reader.real();
                break;
            case 2:
                (void)reader.integer();
                break;
            default:
                (void)reader.lineText();
                break;
        }
    }
    const double lead = common::leadingNumber(text);
    (void)common::roundHalfEven(lead);
    // A typed number is a finite value whenever it is taken, and its text reads as that value.
    if (auto typed = common::typedNumber(text)) {
        if (!std::isfinite(typed->value)) __builtin_trap();
        const auto again = common::typedNumber(typed->text);
        if (!again || again->value != typed->value) __builtin_trap();
    }
    if (auto v = common::strictNumber(text)) {
        (void)common::roundHalfEven(*v);
        (void)common::formatGeneral(*v);
        (void)common::formatPrintNumber(*v);
    }
    return 0;
}
