#include "MainIcon.h"

// Placeholder until the icon image is drawn.
TIconImage MainIcon() { return TIconImage {}; }
