// The think sequence run by the main loop.
#pragma once

void ThinkSequence();
