// The timer of a device-code sign-in. Polls never overlap: the next one is planned when the previous one
// has answered (a poll and its validation may each take up to 10 s, longer than the period), so an
// approved code is exchanged once and the end is reported once.

/** What one poll gives: tokens (true), "ask again" words, or the end of the attempt. */
export type ResultatPoll = true | 'en_attente' | 'ralentir' | 'rate_limite' | 'expire' | 'erreur';

export interface OptionsPolling {
  deviceCode: string;
  /** The period between two polls; "ralentir" lengthens it by 5 s, as Twitch asks. */
  intervalMs?: number;
  /** Waited for before `onFin` once the tokens are kept. */
  onSucces?: () => unknown;
  /** Called once when the attempt ends by itself (tokens, expiry, error), never after `arreter`. */
  onFin?: () => void;
}

export interface PollingTwitch {
  /** Stops the timer; a poll already running completes. */
  arreter: () => void;
}

const RALENTISSEMENT_MS = 5000;
const ATTENTE_MAX_MS = 60_000;

export function planifierPolling(
  sonder: () => Promise<ResultatPoll>,
  { intervalMs = 3000, onSucces, onFin }: Omit<OptionsPolling, 'deviceCode'>,
): PollingTwitch {
  let actif = true;
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  let periode = intervalMs;
  let refusSuccessifs = 0;

  const planifier = (delai: number) => {
    minuterie = setTimeout(() => void tic(), delai);
  };

  async function tic(): Promise<void> {
    minuterie = null;
    const resultat = await sonder().catch((): ResultatPoll => 'erreur');
    if (!actif) return;
    if (resultat === true) {
      actif = false;
      try {
        await onSucces?.();
      } catch (erreur) {
        console.warn('[Twitch] onSucces du polling échoué :', erreur);
      }
      onFin?.();
      return;
    }
    if (resultat === 'expire' || resultat === 'erreur') {
      actif = false;
      onFin?.();
      return;
    }
    if (resultat === 'ralentir') periode += RALENTISSEMENT_MS;
    // A rate limit is shared with every other Twitch call: wait longer each time, then go on.
    refusSuccessifs = resultat === 'rate_limite' ? refusSuccessifs + 1 : 0;
    planifier(refusSuccessifs > 0 ? Math.min(periode * 2 ** refusSuccessifs, ATTENTE_MAX_MS) : periode);
  }

  planifier(periode);
  return {
    arreter: () => {
      actif = false;
      if (minuterie !== null) clearTimeout(minuterie);
      minuterie = null;
    },
  };
}
