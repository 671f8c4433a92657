// How late the system may wake this program's threads from their pauses.
#pragma once

// The least timer slack for the calling thread and every thread it starts afterwards: a run's
// 2 ms pauses then end after 2 ms, not 2 ms and the system's default slack of 50 us. Call it at
// start-up, before any thread is started.
void UseLeastTimerSlack();
