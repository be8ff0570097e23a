#pragma once
// The last interference check of a tab's assembly (InterferenceCheck,
// assembly/interference_check.h): plain values, kept in the assembly wing's slot of the tab
// (assembly_tab_state.h) and touched only on the UI thread; interference_commands.h fills it.

#include "assembly/interference_check.h"
