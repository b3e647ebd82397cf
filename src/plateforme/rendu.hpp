#pragma once
// Whether this machine can draw with a graphics processor.

namespace plateforme {

// True when a GPU render node (/dev/dri/renderD*) can be opened. Without one, every OpenGL drawing of
// the web views is done by the processor (Mesa's llvmpipe, as under Xvfb or in a virtual machine).
bool rendu_materiel_disponible();

}  // namespace plateforme
