// The engine's options, one row per setting, for every protocol dialect:
// the name each dialect shows it under, its type and bounds, its value now
// and how a new value is applied. The front ends format their option lines
// from these rows and read their option commands through them.
#pragma once

enum OptionDialect { DIALECT_UCI, DIALECT_XBOARD, DIALECT_COUNT };

// A check takes 0 (off) or 1 (on); a spin a whole number within its bounds;
// a button takes no value; a string takes a text.
enum OptionType { OPTION_CHECK, OPTION_SPIN, OPTION_BUTTON, OPTION_STRING };

struct OptionRow {
    const char* names[DIALECT_COUNT];  // nullptr where a dialect does not show it
    OptionType type;
    int (*lowest)();   // check and spin: the bounds of the value
    int (*highest)();
    int (*current)();               // check and spin: the value now
    const char* (*currentText)();   // string: the value now
    // Takes value (check, spin) or text (string); 0 when the setting
    // refuses it.
    int (*apply)(int value, const char* text);
};

// A dialect's rows, in the order its handshake lists them.
struct OptionListing {
    const OptionRow* const* rows;
    int count;
    const OptionRow* const* begin() const { return rows; }
    const OptionRow* const* end() const { return rows + count; }
};

OptionListing OptionRows(OptionDialect dialect);
// A dialect's rule for names: true when name names the row shown as rowName.
using SameOptionName = bool (*)(const char* name, const char* rowName);
// The row a dialect shows under name, by its rule; nullptr when it shows none.
const OptionRow* FindOption(OptionDialect dialect, const char* name, SameOptionName same);
// The value of text for a check or spin row: a whole number (a dialect may
// read words of its own for a check first). 0 when text is none; the bounds
// are SetOption's to check. Buttons and strings read nothing and take any
// text.
int ReadOptionValue(const OptionRow& row, const char* text, int* value);
// Applies value (check, spin: within the row's bounds) or text (string);
// 1 when the setting took it, 0 when it was refused and nothing changed.
int SetOption(const OptionRow& row, int value, const char* text);
