// The dashboard's queue of viewer overlays (first-message banner, welcome clip, viewer command): one plays
// at a time, five wait, 300 ms between two, and a viewer (or a kind of event) inside its cooldown is
// refused. A refusal for a full queue records no cooldown, so the viewer's next event is not blocked for
// an overlay that never played; a cooldown record lasts as long as the cooldown it was recorded with.

export const FILE_MAX = 5;
export const ECART_MS = 300;
export const PERIODE_PURGE_MS = 5 * 60 * 1000;

export interface OptionsSoumission {
  type: string;
  cle: string;
  userId: string;
  cooldownMs?: number;
  globalMs?: number;
  dureeMs: number;
  executer: () => unknown;
  bypassCooldown?: boolean;
}

export type ResultatSoumission =
  | { ok: true }
  | { ok: false; raison: 'cooldown'; resteMs: number; resteGlobalMs: number }
  | { ok: false; raison: 'file_pleine' };

export interface VerificationCooldown {
  ok: boolean;
  resteMs: number;
  resteGlobalMs: number;
}

interface Entree {
  type: string;
  cle: string;
  userId: string;
  dureeMs: number;
  executer: () => unknown;
  timestamp: number;
}

interface Enregistrement {
  dernier: number;
  dureeMs: number;
}

export function creerOrchestrateur(maintenant: () => number = () => Date.now()) {
  const parViewer = new Map<string, Enregistrement>();
  const parCle = new Map<string, Enregistrement>();
  let enCours: Entree | null = null;
  const attente: Entree[] = [];
  let minuterieFin: ReturnType<typeof setTimeout> | null = null;
  let minuterieEcart: ReturnType<typeof setTimeout> | null = null;
  let dernierePurge = maintenant();

  const reste = (enr: Enregistrement | undefined, duree: number, t: number) => {
    if (duree <= 0 || !enr) return 0;
    const age = t - enr.dernier;
    return age < duree ? duree - age : 0;
  };

  function verifierCooldown(cle: string, userId: string, o: { cooldownMs?: number; globalMs?: number } = {}): VerificationCooldown {
    const c = Math.max(0, o.cooldownMs ?? 0);
    const g = Math.max(0, o.globalMs ?? 0);
    const t = maintenant();
    const resteMs = reste(parViewer.get(`${cle}:${userId}`), c, t);
    const resteGlobalMs = reste(parCle.get(cle), g, t);
    return { ok: resteMs === 0 && resteGlobalMs === 0, resteMs, resteGlobalMs };
  }

  function enregistrerCooldown(cle: string, userId: string, o: { cooldownMs?: number; globalMs?: number } = {}): void {
    const t = maintenant();
    parViewer.set(`${cle}:${userId}`, { dernier: t, dureeMs: Math.max(0, o.cooldownMs ?? 0) });
    parCle.set(cle, { dernier: t, dureeMs: Math.max(0, o.globalMs ?? 0) });
  }

  /** Drops the records whose cooldown is over: they refuse nothing any more. */
  function purgerCooldowns(): void {
    const t = maintenant();
    dernierePurge = t;
    for (const table of [parViewer, parCle]) {
      for (const [cle, enr] of table) if (t - enr.dernier >= enr.dureeMs) table.delete(cle);
    }
  }

  function jouer(entree: Entree): void {
    enCours = entree;
    try {
      entree.executer();
    } catch (erreur) {
      console.error('[OverlayOrchestrateur] executer() a levé une erreur :', erreur);
      enCours = null;
      const suivante = attente.shift();
      if (suivante) jouer(suivante);
      return;
    }
    if (minuterieFin !== null) clearTimeout(minuterieFin);
    minuterieFin = setTimeout(terminer, Math.max(0, entree.dureeMs));
  }

  function terminer(): void {
    minuterieFin = null;
    enCours = null;
    if (attente.length === 0) return;
    if (minuterieEcart !== null) clearTimeout(minuterieEcart);
    minuterieEcart = setTimeout(() => {
      minuterieEcart = null;
      const suivante = attente.shift();
      if (suivante) jouer(suivante);
    }, ECART_MS);
  }

  function soumettreOverlay(o: OptionsSoumission): ResultatSoumission {
    if (typeof o?.executer !== 'function') throw new Error('overlay-orchestrateur : executer doit être une fonction');
    // The records only grow with submissions: they are purged here rather than by a timer of their own.
    if (maintenant() - dernierePurge >= PERIODE_PURGE_MS) purgerCooldowns();
    if (!o.bypassCooldown) {
      const v = verifierCooldown(o.cle, o.userId, o);
      if (!v.ok) return { ok: false, raison: 'cooldown', resteMs: v.resteMs, resteGlobalMs: v.resteGlobalMs };
    }
    // Playing, or waiting for the gap to play the next: the new entry has to wait.
    const occupee = enCours !== null || minuterieEcart !== null;
    if (occupee && attente.length >= FILE_MAX) {
      console.log(`[OverlayOrchestrateur] ${o.type} (${o.cle}) refusé : file pleine (${FILE_MAX})`);
      return { ok: false, raison: 'file_pleine' };
    }
    if (!o.bypassCooldown) enregistrerCooldown(o.cle, o.userId, o);
    const entree: Entree = {
      type: o.type,
      cle: o.cle,
      userId: o.userId,
      dureeMs: o.dureeMs,
      executer: o.executer,
      timestamp: maintenant(),
    };
    if (!occupee) {
      jouer(entree);
      return { ok: true };
    }
    attente.push(entree);
    console.log(`[OverlayOrchestrateur] ${o.type} (${o.cle}) mis en file (${attente.length}/${FILE_MAX})`);
    return { ok: true };
  }

  return {
    soumettreOverlay,
    verifierCooldown,
    enregistrerCooldown,
    purgerCooldowns,
    /** What plays and how many wait, for the cards and tests. */
    etat: () => ({ enCours: enCours?.cle ?? null, enAttente: attente.map((e) => e.cle) }),
  };
}

const orchestrateur = creerOrchestrateur();
export const soumettreOverlay = orchestrateur.soumettreOverlay;
export const verifierCooldown = orchestrateur.verifierCooldown;
export const enregistrerCooldown = orchestrateur.enregistrerCooldown;
export const purgerCooldowns = orchestrateur.purgerCooldowns;
