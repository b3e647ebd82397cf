// The delivery chime: three short rising tones (520, 780 and 1040 Hz, 55 ms apart) on one audio context
// of the page, created on first use. Without audio support nothing plays.

type ContexteAudio = AudioContext;
let contexte: ContexteAudio | null = null;

const TONS: readonly [number, number, OscillatorType][] = [
  [0, 520, 'sine'],
  [0.055, 780, 'sine'],
  [0.11, 1040, 'triangle'],
];
const LONGUEUR = 0.22;
const CRETE = 0.12;

export function jouerCarillon(fabrique: () => ContexteAudio | null = () => {
  const Classe = (globalThis as { AudioContext?: typeof AudioContext }).AudioContext;
  return Classe ? new Classe() : null;
}): void {
  try {
    contexte ??= fabrique();
    if (!contexte) return;
    const c = contexte;
    if (c.state === 'suspended') c.resume().catch(() => {});
    const maintenant = c.currentTime;
    for (const [decalage, frequence, forme] of TONS) {
      const debut = maintenant + decalage;
      const fin = debut + LONGUEUR;
      const oscillateur = c.createOscillator();
      const gain = c.createGain();
      oscillateur.type = forme;
      oscillateur.frequency.setValueAtTime(frequence, debut);
      gain.gain.setValueAtTime(0.0001, debut);
      gain.gain.exponentialRampToValueAtTime(CRETE, debut + Math.min(0.02, 0.3 * LONGUEUR));
      gain.gain.exponentialRampToValueAtTime(0.0001, fin);
      oscillateur.connect(gain);
      gain.connect(c.destination);
      oscillateur.start(debut);
      oscillateur.stop(fin + 0.02);
    }
  } catch {
    // No sound: the delivery goes on.
  }
}

