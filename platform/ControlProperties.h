// The published-property descriptions that controls share besides their
// bounds (which TControl publishes). Each concrete class lists the ones it
// publishes, in its own order.
#pragma once

#include "Controls.h"
#include "TypeInfo.h"

#include <functional>
#include <optional>

namespace ControlProperties {
TPropertyInfo Cursor();
TPropertyInfo Align();
TPropertyInfo Caption();
TPropertyInfo Color(std::optional<TColor> defaultColor);
// Font is written as Font.Charset, Font.Color, ... whenever stored says so.
TPropertyInfo Font(std::function<bool(const TControl&)> stored);
TPropertyInfo ParentFont();
TPropertyInfo Visible(bool defaultVisible);
TPropertyInfo TabOrder();
TPropertyInfo OnResize();
}
