#pragma once
// Events for the pages, gathered between two deliveries. The core emits from any thread and, with a busy
// chat, hundreds of times a second; each page then gets one script per delivery carrying every event in
// the order it was emitted, instead of one script evaluation (an IPC to the web process and a compilation
// there) per event. The events travel on Asio's own channel; the one reader is the GTK main loop, which
// takes a batch without waiting, woken by a GLib idle source that the event opening the batch schedules.

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/canal.hpp"

struct EvenementPage {
    std::string nom;
    std::string charge;                // compact JSON
    std::optional<std::string> label;  // one window, or every window with the bridge
};

class LotEvenements {
public:
    // Any thread, never waits. True when this event opens a new batch: its delivery has to be scheduled.
    // Further events join that batch until it is taken.
    bool ajouter(EvenementPage evenement);
    // The one reader: the batch, in emission order; the next event opens a new one.
    std::vector<EvenementPage> prendre();

private:
    RecepteurCanal<EvenementPage> attente_;
    EmetteurCanal<EvenementPage> emetteur_ = attente_.emetteur();
    // Set by the event that opens a batch, cleared by the reader before it takes the batch: an event sent
    // before the clearing is in the batch taken, one sent after finds it clear and schedules the next.
    std::atomic<bool> planifie_{false};
};

// The script that hands the page of window `label` the events of `lot` meant for it (addressed to it or to
// every window, and allowed there), in order; empty when none is.
std::string script_livraison(const std::vector<EvenementPage>& lot, std::string_view label);
