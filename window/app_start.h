#pragma once
// The program's entry and its exit routine. A window runtime must have been
// installed with Ui_SetRuntime before App_Start; the program's main calls
// Ui_RunExitRoutines after App_Start has returned.

// Registers the event bindings, creates TrackRegex, registers
// App_ExitCleanup, runs the main window until no window is left, and
// returns 0.
int App_Start();
// Destroys TrackRegex and forgets what the timed runs found and what was
// remembered for numbers.
void App_ExitCleanup();
