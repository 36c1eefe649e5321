// The settings that xboard shows its user as engine options: their feature
// lines and the "option NAME=VALUE" command, both from the option table's
// xboard rows.
#pragma once

// One "feature option=..." line for each option, with its current value.
void PrintOptionFeatures();
// "option NAME=VALUE"; an unknown name or a bad value gets an
// "Error (...): option ..." reply and changes nothing.
void HandleOption();
