// Every header a host may include, for the translation units that check how
// our names live beside other libraries' headers. InstalledTree.cmake checks
// that these and no others are installed.
#pragma once

#include <glpanel/Classes.h>
#include <glpanel/Controls.h>
#include <glpanel/Events.h>
#include <glpanel/ExtCtrls.h>
#include <glpanel/Forms.h>
#include <glpanel/FrameImage.h>
#include <glpanel/GlDebugMessage.h>
#include <glpanel/GlDiagnosis.h>
#include <glpanel/Graphics.h>
#include <glpanel/LayoutReader.h>
#include <glpanel/LayoutWriter.h>
#include <glpanel/OpenGL.h>
#include <glpanel/OpenGlPanel.h>
#include <glpanel/PngFile.h>
#include <glpanel/SysUtils.h>
#include <glpanel/TypeInfo.h>
#include <glpanel/Version.h>
#include <glpanel/WinApi.h>
#include <glpanel/WindowSystem.h>
