// A frame whose edge multisampling smooths and an aliased one leaves hard.
#pragma once

// Black, and a white triangle over it whose long side crosses the viewport
// at a slant; drawn with identity matrices, depth test and texturing off.
void DrawSlantedEdge();
