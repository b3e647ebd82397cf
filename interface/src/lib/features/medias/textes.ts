// The medias feature's texts, French and English side by side.
// The English table has the French one's shape, key for key: a key missing or added in one of them
// does not compile. The text lookup merges every part's tables.

const fr = {
  miniLecteurMedia: {
    pause: "Pause",
    lecture: "Lecture",
    reculer10s: "Reculer 10s",
    avancer10s: "Avancer 10s",
    positionLecture: "Position de lecture",
    volume: "Volume",
    boucleAB: "Boucle A-B",
    definirPointA: "Définir le point A",
    definirPointB: "Définir le point B",
    pip: "Picture-in-Picture",
    pleinEcran: "Plein écran",
  },
};

const en: typeof fr = {
  miniLecteurMedia: {
    pause: "Pause",
    lecture: "Play",
    reculer10s: "Back 10s",
    avancer10s: "Forward 10s",
    positionLecture: "Playback position",
    volume: "Volume",
    boucleAB: "A-B loop",
    definirPointA: "Set point A",
    definirPointB: "Set point B",
    pip: "Picture-in-Picture",
    pleinEcran: "Full screen",
  },
};

export const textes = { fr, en };
