#pragma once

// Start-up: shows the menu and runs until it closes. Ends at once (0) when another instance runs
// or the settings rows cannot be taken.
int Main();
