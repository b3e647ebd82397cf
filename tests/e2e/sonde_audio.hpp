#pragma once
// A tap on the page's audio graph as it is built, for tests and benchmarks of the music player: the
// peaking filters in connection order, and an analyser fed by the gain stage that goes to the output.
// Run it in the page before the first play, which builds the graph; `window.__sonde.crete()` then gives
// the peak of the last 2048 samples after the gain (0 before the graph exists).

namespace e2e {

inline constexpr const char* sonde_audio = R"(
  if (window.__sonde) return true;
  const s = window.__sonde = { filtres: [], analyseur: null };
  const connecter = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (cible, ...reste) {
    if (this instanceof BiquadFilterNode && !s.filtres.includes(this)) s.filtres.push(this);
    if (this instanceof GainNode && cible === this.context.destination && !s.analyseur) {
      s.analyseur = this.context.createAnalyser();
      s.analyseur.fftSize = 2048;
      connecter.call(this, s.analyseur);
    }
    return connecter.call(this, cible, ...reste);
  };
  s.crete = () => {
    if (!s.analyseur) return 0;
    const d = new Float32Array(s.analyseur.fftSize);
    s.analyseur.getFloatTimeDomainData(d);
    let m = 0;
    for (const v of d) m = Math.max(m, Math.abs(v));
    return m;
  };
  return true;
)";

}  // namespace e2e
