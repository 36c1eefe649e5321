// The main loop: the engine's turn when it is on move or analyses, then
// the commands that wait, then the next line of input.
#pragma once

[[noreturn]] void RunMainLoop();
