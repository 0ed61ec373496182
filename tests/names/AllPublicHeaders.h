// Every header a host may include, for the translation units that check how
// our names live beside other libraries' headers.
#pragma once

#include <glpanel/Classes.h>
#include <glpanel/ControlProperties.h>
#include <glpanel/Controls.h>
#include <glpanel/Events.h>
#include <glpanel/ExtCtrls.h>
#include <glpanel/Forms.h>
#include <glpanel/Graphics.h>
#include <glpanel/LayoutLexer.h>
#include <glpanel/LayoutReader.h>
#include <glpanel/LayoutWriter.h>
#include <glpanel/Messages.h>
#include <glpanel/OpenGL.h>
#include <glpanel/OpenGlPanel.h>
#include <glpanel/SysUtils.h>
#include <glpanel/TypeInfo.h>
#include <glpanel/WinApi.h>
#include <glpanel/WindowSystem.h>
