#include "features/speedrun/engine/script_bridge/garde_memoire.hpp"

namespace speedrun {

bool GardeMemoire::mesure_due(std::optional<std::uint64_t> residente) {
    if (!residente) {
        // Without the system's figure the heap is read every so often instead.
        return ++sans_residente_ % 64 == 1;
    }
    // The first check, and every step of growth since the last reading; memory given back lowers the
    // reference, so growth counts from the lowest point.
    if (!reference_ || *residente >= *reference_ + pas_) {
        reference_ = residente;
        return true;
    }
    if (*residente < *reference_) reference_ = residente;
    return false;
}

bool GardeMemoire::enregistrer(std::uint64_t tas) {
    dernier_tas_ = tas;
    return tas > limite_;
}

}  // namespace speedrun
