// Reads each input as a stored layout into a fresh form: it must either
// succeed or raise EReadError, and never crash, hang or leak.
#include "LayoutReader.h"
#include "LayoutTestForm.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto form = std::make_unique<TLayoutTestForm>(nullptr);
    try {
        ReadLayout(*form, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const EReadError&) {
    }
    return 0;
}
