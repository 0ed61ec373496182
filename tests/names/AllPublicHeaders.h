// Every header a host may include, for the translation units that check how
// our names live beside other libraries' headers.
#pragma once

#include "Classes.h"
#include "ControlProperties.h"
#include "Controls.h"
#include "Events.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "LayoutLexer.h"
#include "LayoutReader.h"
#include "LayoutWriter.h"
#include "Messages.h"
#include "OpenGL.h"
#include "OpenGlPanel.h"
#include "SysUtils.h"
#include "TypeInfo.h"
#include "WinApi.h"
#include "WindowSystem.h"
