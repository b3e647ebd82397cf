// What the OBS store tests share: a fresh store (its module state lives as long as the page) over the
// in-memory bridge, settings file and vault, a fake clock, and the notifications raised (kept even once
// their timers removed them).
import { afterEach, beforeEach, vi } from 'vitest';
import { CoffreMemoire } from './coffre-memoire';
import { PontMemoire, magasinMemoire, type Reponses } from './pont-memoire';
import { configWebsocketIntrouvable } from './enregistrements';

export function preparerTestsObs(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    for (const niveau of ['log', 'info', 'warn', 'error'] as const) vi.spyOn(console, niveau).mockImplementation(() => {});
  });
  afterEach(() => {
    PontMemoire.retirer();
    vi.restoreAllMocks();
    vi.useRealTimers();
    document.body.innerHTML = '';
  });
}

export interface OptionsStoreObs {
  /** The settings file's keys. */
  parametres?: Record<string, unknown>;
  coffre?: CoffreMemoire;
}

/** A record of the vault client "twitch_client" as text, or null. */
export function secret(coffre: CoffreMemoire, enregistrement: string, client = 'twitch_client'): string | null {
  const octets = coffre.fichiers.get(CoffreMemoire.CHEMIN)?.clients.get(client)?.get(enregistrement);
  return octets ? new TextDecoder().decode(Uint8Array.from(octets)) : null;
}

/** Puts records into the vault file, sealed with the core's password. */
export function deposer(coffre: CoffreMemoire, client: string, enregistrements: Record<string, string>): void {
  const fichier = coffre.fichiers.get(CoffreMemoire.CHEMIN) ?? { motDePasse: coffre.motDePasse, clients: new Map() };
  const c = fichier.clients.get(client) ?? new Map<string, number[]>();
  for (const [cle, valeur] of Object.entries(enregistrements)) c.set(cle, [...new TextEncoder().encode(valeur)]);
  fichier.clients.set(client, c);
  coffre.fichiers.set(CoffreMemoire.CHEMIN, fichier);
}

export async function chargerObs(reponses: Reponses = {}, { parametres = {}, coffre = new CoffreMemoire() }: OptionsStoreObs = {}) {
  vi.resetModules();
  const fichier = magasinMemoire(parametres);
  const pont = new PontMemoire({
    ...fichier.reponses,
    ...coffre.reponses(),
    obs_lire_config_websocket: configWebsocketIntrouvable(),
    ...reponses,
  }).installer();
  // When each command was sent, by the fake clock.
  const envois: { cmd: string; t: number }[] = [];
  const envoyer = pont.invoke.bind(pont);
  pont.invoke = (cmd, args) => {
    envois.push({ cmd, t: Date.now() });
    return envoyer(cmd, args);
  };
  const obs = await import('../features/obs');
  const stats = await import('../features/obs/stats');
  const compte = await import('../features/obs/compte-streaming');
  const { notifications } = await import('../base/notifications');
  const levees: string[] = [];
  let vues = new Set<number>();
  notifications.subscribe((liste) => {
    for (const n of liste) if (!vues.has(n.id)) levees.push(`${n.type} ${n.duree}: ${n.message}`);
    vues = new Set(liste.map((n) => n.id));
  });
  return { pont, obs, stats, compte, coffre, fichier, envois, notifications: levees };
}
