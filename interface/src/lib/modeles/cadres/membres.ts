// Every generated frame by catalogue id ("arrondis" and "carre" are drawn by the frame itself).
import type { Membre } from './membre';
import { artDecoGold, circuitBoard, diamondCut, dogTag, hexagon, thinLine } from './membres-geometriques';
import { anniversaire, automnal, biolum, confetti, sakura, snowFlake, storyCadre } from './membres-nature';
import { cyberpunk, jukeboxNeon, matrixRain, neonPulse, orbitRing, vaporWave } from './membres-neon';
import { comicBurst, filmStrip, megadrive, metalGearSolid, pixelRetro, streetOfRage } from './membres-retro';
import { mechaViewport, navalTech } from './membres-scifi';
import { scorpionRouge, scorpionTribal, tribalArgent } from './membres-tribal';

const TOUS: readonly Membre[] = [
  cyberpunk, metalGearSolid, mechaViewport, pixelRetro, navalTech, automnal, biolum, megadrive, streetOfRage, storyCadre,
  neonPulse, hexagon, filmStrip, sakura, matrixRain, artDecoGold, vaporWave, confetti, snowFlake, thinLine, circuitBoard,
  dogTag, diamondCut, comicBurst, orbitRing, tribalArgent, scorpionTribal, scorpionRouge, anniversaire, jukeboxNeon,
] as Membre[];

export const MEMBRES: ReadonlyMap<string, Membre> = new Map(TOUS.map((m) => [m.id, m]));

/** The three members that draw their own trail and pulses. */
export const ANIMES_PAR_EUX_MEMES: ReadonlySet<string> = new Set(['tribal-argent', 'scorpion-tribal', 'scorpion-rouge']);
