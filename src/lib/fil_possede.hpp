#pragma once
// A named thread with one owner, who stops it and joins it: no thread of the program is left to run on
// its own. The owner asks the thread to end (a flag, a closed channel, a wake-up), then destroys or
// `joindre`s its `FilPossede`, which waits for the end. A thread never waits for itself: joining from
// the thread itself is a programming fault that ends the process with a message, rather than a thread
// left running in memory about to be freed.
//   auto fil = FilPossede::lancer("qiv-clavier", [] { boucle(); });
//   arret = true; reveiller(); fil->joindre();

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "lib/resultat.hpp"

class FilPossede {
public:
    // Starts `corps` on a new thread named `nom` (the system keeps 15 bytes: /proc/<pid>/task/<tid>/comm,
    // top -H). Fails with the system's text when the thread cannot be created; `corps` has not run then.
    // An exception that leaves `corps` is logged and ends the thread, not the process.
    static Resultat<FilPossede> lancer(std::string nom, std::function<void()> corps);

    FilPossede() = default;
    FilPossede(FilPossede&&) noexcept = default;
    // The thread held before is joined first.
    FilPossede& operator=(FilPossede&& autre) noexcept;
    ~FilPossede() { joindre(); }

    // Waits until the thread has ended; nothing when there is none.
    void joindre();
    bool joignable() const { return fil_.joinable(); }
    // Whether the calling thread is this one.
    bool est_courant() const { return fil_.joinable() && fil_.get_id() == std::this_thread::get_id(); }

private:
    explicit FilPossede(std::thread fil) : fil_(std::move(fil)) {}
    std::thread fil_;
};

// Joins each thread of `fils` but the calling one, which stays in the list for a later call of its owner
// (a thread that stops its own module from inside a callback). Called without the locks those threads
// take.
void joindre_autres(std::vector<FilPossede>& fils);

// Registers (once per function) what stops a module's threads and joins them at process exit, before the
// statics they use (the log among them) are destroyed.
void joindre_a_la_sortie(void (*arret)());
