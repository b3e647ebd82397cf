#pragma once

// The program's entry: logging, single instance, web view cache reset, shared states, host, event
// loop. Returns only if the host's event loop returns.
void demarrer_app();
