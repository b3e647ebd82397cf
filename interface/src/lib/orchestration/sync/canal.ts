// One synchronisation channel between the dashboard and the broadcast window over the host's events:
// the dashboard half sends the value of its stores at every change (and once more 500 ms after start,
// for a window that was still loading); the broadcast half writes what it hears into its store.
import { get, type Readable, type Writable } from 'svelte/store';
import { emit, listen, type CanalSync } from '../../base/hote';
import { estDiffusion as estDiffusionPage } from '../../base/role';
import { abonnerTous } from '../../base/limiteur';

export const REPETITION_DEMARRAGE_MS = 500;

export interface OptionsSync<T> {
  /** One of the channels the core declares ("{overlay}:sync"), which the host lets the broadcast window hear. */
  canal: CanalSync;
  storeDiffusion: Writable<T>;
  storesSource: readonly Readable<unknown>[];
  construireSnapshot?: () => unknown;
  guardPayload?: boolean;
  /** For tests; the page's role otherwise. */
  estDiffusion?: boolean;
}

export interface SyncDiffusion {
  demarrer(): Promise<void>;
  arreter(): void;
}

export function creerSyncDiffusion<T>(options: OptionsSync<T>): SyncDiffusion {
  const { canal, storeDiffusion, storesSource, construireSnapshot, guardPayload = false } = options;
  const diffusion = options.estDiffusion ?? estDiffusionPage;
  let desabonner: (() => void) | null = null;
  let retirerEcoute: (() => void) | null = null;
  let minuterie: ReturnType<typeof setTimeout> | null = null;

  const envoyer = () => {
    const valeur = construireSnapshot ? construireSnapshot() : storesSource[0] ? get(storesSource[0]) : null;
    emit(canal, valeur).catch(() => {});
  };

  const arreter = () => {
    desabonner?.();
    desabonner = null;
    retirerEcoute?.();
    retirerEcoute = null;
    if (minuterie !== null) clearTimeout(minuterie);
    minuterie = null;
  };

  return {
    async demarrer() {
      arreter();
      if (diffusion) {
        try {
          retirerEcoute = listen(canal, ({ payload }) => {
            if (guardPayload && (payload === null || payload === undefined)) return;
            storeDiffusion.set((payload ?? null) as T);
          });
        } catch {
          // No host events here (OBS's browser source): the overlays value carries this channel.
        }
        return;
      }
      desabonner = abonnerTous(storesSource, envoyer);
      minuterie = setTimeout(() => {
        minuterie = null;
        envoyer();
      }, REPETITION_DEMARRAGE_MS);
    },
    arreter,
  };
}
