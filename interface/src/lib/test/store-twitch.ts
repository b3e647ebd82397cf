// What the Twitch store tests share: a fresh store module over the in-memory bridge and vault, the
// notifications raised (kept even after their timers removed them), and the commands sent.
import { afterEach, beforeEach, vi } from 'vitest';
import { CoffreMemoire } from './coffre-memoire';
import type { ReponseToken } from '../base/hote';
import { PontMemoire, type Reponses } from './pont-memoire';

export const TOKENS = {
  access_token: 'acces-ancien',
  refresh_token: 'rafraichir-ancien',
  broadcaster_id: '424242',
  login: 'streameuse',
  expires_in: 14000,
} as const;

export const TOUS_LES_SCOPES = [
  'channel:manage:broadcast',
  'user:read:email',
  'chat:read',
  'chat:edit',
  'channel:manage:moderators',
  'channel:manage:vips',
  'moderator:manage:banned_users',
  'moderator:read:followers',
  'moderator:read:moderators',
  'moderator:read:vips',
  'moderator:read:banned_users',
  'channel:read:subscriptions',
  'bits:read',
];

/** The hooks of every Twitch store test: a fake clock, a quiet console, the bridge removed after. */
export function preparerTestsTwitch(): void {
  beforeEach(() => {
    vi.useFakeTimers();
    for (const niveau of ['info', 'warn', 'error'] as const) vi.spyOn(console, niveau).mockImplementation(() => {});
  });
  afterEach(() => {
    PontMemoire.retirer();
    vi.restoreAllMocks();
    vi.useRealTimers();
    document.body.innerHTML = '';
  });
}

/** Twitch's answer to a validation of `TOKENS`. */
export const VALIDATION = { user_id: '424242', login: 'streameuse', expires_in: 5000, scopes: TOUS_LES_SCOPES };

/** Twitch's refresh as it rotates: each refresh token serves once (a reuse is refused) and the new pair
 * is numbered. With `delai`, the answer comes that many ms later. */
export function refreshRotatif(delai = 0) {
  let n = 0;
  let valide: string = TOKENS.refresh_token;
  const repondre = (a: { refreshToken: string }): ReponseToken | Error => {
    if (a.refreshToken !== valide) return new Error('Refresh token 400 Bad Request : {"status":400,"message":"Invalid refresh token"}');
    n += 1;
    valide = `rafraichir-${n}`;
    return { access_token: `acces-${n}`, refresh_token: valide, expires_in: 14000 + n };
  };
  const plusTard = (a: { refreshToken: string }) =>
    new Promise<ReponseToken>((ok, ko) =>
      setTimeout(() => {
        const r = repondre(a);
        if (r instanceof Error) ko(r.message);
        else ok(r);
      }, delai),
    );
  return (a: { refreshToken: string }) => (delai > 0 ? plusTard(a) : repondre(a));
}

const scopesManquants = (a: { scopesToken: string[] }) => TOUS_LES_SCOPES.filter((s) => !a.scopesToken.includes(s));

/**
 * Loads the store anew (its module state is per page), with the vault's and the scope check's answers,
 * then `reponses` on top.
 */
export async function chargerStore(reponses: Reponses = {}, coffre = new CoffreMemoire()) {
  vi.resetModules();
  const pont = new PontMemoire({ ...coffre.reponses(), twitch_scopes_manquants: scopesManquants, ...reponses }).installer();
  const twitch = await import('../features/twitch');
  const { notifications } = await import('../base/notifications');
  const { cartesOuvertes } = await import('../base/registre-cartes');
  const levees: string[] = [];
  let vues = new Set<number>();
  notifications.subscribe((liste) => {
    for (const n of liste) if (!vues.has(n.id)) levees.push(`${n.type}: ${n.message}`);
    vues = new Set(liste.map((n) => n.id));
  });
  const ouvertures: string[] = [];
  let avant = new Set<string>();
  cartesOuvertes.subscribe((cartes) => {
    for (const id of cartes.keys()) if (!avant.has(id)) ouvertures.push(id);
    avant = new Set(cartes.keys());
  });
  return { pont, twitch, coffre, notifications: levees, ouvertures };
}

/** The keys and values of the record saved on disk, in their order. */
export function enregistrement(coffre: CoffreMemoire): [string, unknown][] | null {
  const texte = coffre.texteTokens();
  return texte === null ? null : Object.entries(JSON.parse(texte));
}
