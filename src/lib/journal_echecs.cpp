#include "lib/journal_echecs.hpp"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "lib/journal.hpp"

namespace journal {
namespace {

struct EchecsEcrits {
    std::mutex mutex;
    std::map<std::string, std::set<std::string>, std::less<>> par_service;
};

EchecsEcrits& echecs_ecrits() {
    static EchecsEcrits echecs;
    return echecs;
}

}  // namespace

void echec_service(std::string_view cible, std::string_view service, std::string_view texte) {
    auto& echecs = echecs_ecrits();
    {
        std::lock_guard verrou(echecs.mutex);
        auto it = echecs.par_service.find(service);
        if (it == echecs.par_service.end()) it = echecs.par_service.emplace(std::string(service), std::set<std::string>{}).first;
        if (!it->second.emplace(texte).second) return;
    }
    attention(cible, "[{}] {}", service, texte);
}

void service_joint(std::string_view service) {
    auto& echecs = echecs_ecrits();
    std::lock_guard verrou(echecs.mutex);
    if (const auto it = echecs.par_service.find(service); it != echecs.par_service.end()) it->second.clear();
}

}  // namespace journal
