#pragma once
// Starting a program in a test: arguments, an environment of our choosing, standard output and error
// captured to files, bounded waits, and a kill on destruction so nothing outlives the test.

#include <chrono>
#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace aides {

class Processus {
public:
    // `environnement`: "NOM=valeur" entries added to (or replacing those of) the test's own environment.
    Processus(std::vector<std::string> arguments, std::vector<std::string> environnement = {});
    ~Processus();
    Processus(const Processus&) = delete;
    Processus& operator=(const Processus&) = delete;

    pid_t pid() const { return pid_; }
    std::string sortie() const;
    std::string erreurs() const;
    // The lines of standard output written in full so far: while the process runs, its last line may be
    // half written, and reading it as a whole record would be reading a cut one.
    std::vector<std::string> lignes_ecrites() const;

    // Exit status (or 128 + signal) once the process ended within the delay (an Echeance: stretched while the
    // machine is loaded).
    std::optional<int> attendre(std::chrono::milliseconds delai);
    bool vivant();
    void signaler(int signal);

private:
    pid_t pid_ = -1;
    std::optional<int> statut_;
    std::filesystem::path dossier_;
};

// A process's resident memory (VmRSS) in MiB; 0 once it has ended. For figures a test or a benchmark
// prints, never for a check: memory is not a timing the suite can hold a busy machine to.
double memoire_residente_mio(pid_t pid);

// Waits until `condition` holds, for at most `delai` counted as an Echeance (longer on the wall clock while
// the machine is loaded): the one poll of the tests, for states seen only from outside (a process, a file,
// a fake's counters); it looks again after 1 ms, then less often, up to 20 ms.
bool attendre_que(const std::function<bool()>& condition, std::chrono::milliseconds delai);

}  // namespace aides
