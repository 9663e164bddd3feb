#pragma once
// Whether a guided demonstration is playing, and whether its player window
// is up. The tours set both; every layer above reads them: windows skip
// their questions and waits while a tour drives them, and the chores that
// close a tour's dialogs end once no player runs. Main thread only.

// A demonstration is playing.
[[nodiscard]] bool DemoRunning();
void SetDemoRunning(bool on);

// The demonstration's player window exists.
[[nodiscard]] bool DemoPlayerPresent();
void SetDemoPlayerPresent(bool on);
