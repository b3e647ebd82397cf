# Deadlines for the peer scripts, counted as the tests count theirs (tests/aides/echeance.hpp): each pause
# adds its length divided by how many ready tasks share each core, so that a loaded machine gets the time
# a quiet one needs, and a peer that never comes still ends the wait. Sourced (POSIX sh).
#   echeance_debut
#   until echeance_depassee 60; do pret && break; sleep 0.1; echeance_ajouter 0.1; done
ECHEANCE_COEURS=$(nproc 2>/dev/null || echo 1)
echeance_debut() { ECHEANCE_COMPTE=0; }
echeance_ajouter() {
  ECHEANCE_COMPTE=$(awk -v c="$ECHEANCE_COMPTE" -v p="$1" -v n="$ECHEANCE_COEURS" '
    BEGIN { r = 1; if ((getline l < "/proc/loadavg") > 0) { split(l, champs, " "); split(champs[4], t, "/"); r = t[1] }
            f = (r - 1) / n; if (f < 1) f = 1; if (f > 12) f = 12; printf "%.3f", c + p / f }')
}
echeance_depassee() { awk -v c="$ECHEANCE_COMPTE" -v d="$1" 'BEGIN { exit !(c >= d) }'; }
