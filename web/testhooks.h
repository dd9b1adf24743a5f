#pragma once

// Events only the tests' build of the page listens to, on the document:
// what no player can do, to see the run-time error path end the game.

#include "form/frmnubo.h"
#include "web/webwindowsystem.h"

namespace web {

void listenForTests(WebWindowSystem &windowSystem, form::FrmNubo &form);

} // namespace web
