// How a chat message is drawn, shared by the chat widget and the chat style card. Everything here reads
// text that strangers typed: values that end up in a style or an address are checked again, whatever
// the core already checked, because the overlay page receives them over the wire.
import { PALETTES } from '../transitions/catalogue';

export interface BadgeChat {
  type: string;
  version: string;
}

export interface EmoteChat {
  id: string;
  start: number;
  end: number;
  url: string;
}

export interface MessageChat {
  id?: string;
  plateforme?: string;
  user_id?: string;
  login?: string;
  display_name?: string;
  couleur?: string;
  texte?: string;
  badges?: BadgeChat[];
  emotes?: EmoteChat[];
  avatar_url?: string | null;
  timestamp?: number;
}

export type MorceauMessage = { type: 'texte'; texte: string } | { type: 'emote'; texte: string; url: string };

export const ICONES_BADGES: Readonly<Record<string, string>> = {
  moderator: '🗡️',
  vip: '💎',
  subscriber: '⭐',
  broadcaster: '👑',
  founder: '⭐',
  partner: '✅',
  verified: '✅',
  turbo: '⚡',
  premium: '⚡',
  no_audio: '🔇',
  no_video: '📵',
};

export const ORDRE_BADGES = ['broadcaster', 'moderator', 'vip', 'subscriber', 'founder'] as const;

export const POLICES_SYSTEME = ['system-ui', 'Arial', 'monospace', 'Comic Sans MS', 'Impact', 'Georgia', 'Trebuchet MS', 'Verdana'];
export const POLICES_GAMING = ['Black Ops One', 'Bebas Neue', 'Russo One', 'Anton', 'Bungee', 'Teko', 'Oswald', 'Saira'];
export const POLICES_RETRO = ['Press Start 2P', 'VT323', 'Orbitron', 'Major Mono Display'];
export const POLICES_FUN = ['Bangers', 'Luckiest Guy', 'Permanent Marker', 'Pacifico', 'Lobster', 'Righteous'];
export const POLICES_ELEGANT = ['Rajdhani', 'Exo 2', 'Montserrat', 'Poppins'];
export const POLICES_CHAT: readonly string[] = [
  ...POLICES_SYSTEME,
  ...POLICES_GAMING,
  ...POLICES_RETRO,
  ...POLICES_FUN,
  ...POLICES_ELEGANT,
];

export interface PresetFondChat {
  id: string;
  nom: string;
  couleurs: readonly string[] | null;
  gradient: string | null;
}

export const PRESETS_FOND_CHAT: readonly PresetFondChat[] = [
  { id: 'aucun', nom: 'Aucun (fond uni)', couleurs: null, gradient: null },
  ...PALETTES.map((p) => ({
    id: p.id,
    nom: p.nom,
    couleurs: p.couleurs,
    gradient: `linear-gradient(135deg, ${p.couleurs.join(', ')})`,
  })),
];

const COULEUR_HEX = /^#[0-9A-Fa-f]{6}$/;

/** A colour from outside as a CSS value: only "#" and six hex digits, else null. */
export function couleurSure(couleur: unknown): string | null {
  return typeof couleur === 'string' && COULEUR_HEX.test(couleur) ? couleur : null;
}

export function couleurDepuisNom(nom: string): string {
  if (!nom) return 'hsl(0, 0%, 70%)';
  let h = 0;
  for (let i = 0; i < nom.length; i++) h = (Math.imul(31, h) + nom.charCodeAt(i)) | 0;
  return `hsl(${Math.abs(h) % 360}, 70%, 60%)`;
}

const ECHAPPEMENTS_XML: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&apos;',
};

export function echapperXml(texte: string): string {
  return texte.replace(/[&<>"']/g, (c) => ECHAPPEMENTS_XML[c]!);
}

/** The letter a drawn avatar shows: the name's first character (a whole one), upper-cased, or "?". */
export function initialeAvatar(nom: string): string {
  return (Array.from(nom)[0] ?? '?').toUpperCase();
}

export function avatarParDefaut(nom: string, couleur?: string | null): string {
  // The fill goes into an attribute: a colour from outside is taken only in its plain form.
  const fond = couleurSure(couleur) ?? couleurDepuisNom(nom);
  const lettre = echapperXml(initialeAvatar(nom));
  const svg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">' +
    `<circle cx="32" cy="32" r="32" fill="${fond}"/>` +
    '<text x="32" y="32" font-family="Inter, sans-serif" font-size="32" font-weight="700" fill="#ffffff" ' +
    `text-anchor="middle" dominant-baseline="central">${lettre}</text></svg>`;
  return `data:image/svg+xml,${encodeURIComponent(svg)}`;
}

/** Where emote pictures may come from; only this origin, over https, is drawn. */
export let BASE_EMOTES = 'https://static-cdn.jtvnw.net';
export function definirBaseEmotes(base: string): void {
  BASE_EMOTES = base;
}

function origineHttps(valeur: unknown): string | null {
  if (typeof valeur !== 'string') return null;
  try {
    const url = new URL(valeur);
    return url.protocol === 'https:' ? url.origin : null;
  } catch {
    return null;
  }
}

/** An emote picture address, or null when it is not on the emote host over https (the text shows). */
export function urlEmoteSure(url: unknown, base: string = BASE_EMOTES): string | null {
  const origine = origineHttps(url);
  return origine !== null && origine === origineHttps(base) ? (url as string) : null;
}

/** An avatar address: https only, else null (the drawn avatar shows). */
export function urlAvatarSure(url: unknown): string | null {
  return origineHttps(url) !== null ? (url as string) : null;
}

/** A "/me" line arrives wrapped in control characters; the words alone are shown. */
export function texteAffiche(texte: string): string {
  const action = /^\x01ACTION (.*)\x01$/s.exec(texte);
  return action ? action[1]! : texte;
}

/**
 * Splits a message into text and emote pieces. The chat gives emote positions in characters (code
 * points), so the text is walked by code point: an emoji before an emote does not shift it.
 */
export function decouperEmotes(texte: string, emotes: readonly EmoteChat[] | null | undefined): MorceauMessage[] {
  if (!emotes || emotes.length === 0) return [{ type: 'texte', texte }];
  const points = Array.from(texte);
  const triees = [...emotes].sort((a, b) => a.start - b.start);
  const morceaux: MorceauMessage[] = [];
  let curseur = 0;
  for (const e of triees) {
    if (!Number.isInteger(e.start) || !Number.isInteger(e.end) || e.start < curseur || e.end < e.start) continue;
    if (curseur < e.start) morceaux.push({ type: 'texte', texte: points.slice(curseur, e.start).join('') });
    morceaux.push({ type: 'emote', texte: points.slice(e.start, e.end + 1).join(''), url: e.url });
    curseur = e.end + 1;
  }
  if (curseur < points.length) morceaux.push({ type: 'texte', texte: points.slice(curseur).join('') });
  return morceaux;
}

export function iconeBadge(type: string): string | null {
  return ICONES_BADGES[type] ?? null;
}

export function trierBadges(badges: readonly BadgeChat[] | null | undefined): BadgeChat[] {
  const rang = (t: string) => {
    const i = (ORDRE_BADGES as readonly string[]).indexOf(t);
    return i < 0 ? ORDRE_BADGES.length : i;
  };
  return [...(badges ?? [])].sort((a, b) => rang(a.type) - rang(b.type));
}

export function formaterHeure(timestamp: number | null | undefined): string {
  if (!timestamp) return '';
  return new Date(timestamp).toLocaleTimeString('fr-FR', { hour: '2-digit', minute: '2-digit', hour12: false });
}

export function familleDePolice(police: string): string {
  if (!POLICES_CHAT.includes(police)) return 'system-ui, sans-serif';
  return police.includes(' ') ? `'${police}'` : police;
}

function composante(hex: string): number {
  const n = Number.parseInt(hex, 16);
  return /^[0-9A-Fa-f]{2}$/.test(hex) && Number.isFinite(n) ? n : 0;
}

export function fondChat(presetFond: string, couleurFond: string, opaciteFond: number): string {
  const preset = PRESETS_FOND_CHAT.find((p) => p.id === presetFond) ?? PRESETS_FOND_CHAT[0]!;
  const [r, g, b] = couleurFond.startsWith('#')
    ? [couleurFond.slice(1, 3), couleurFond.slice(3, 5), couleurFond.slice(5, 7)].map(composante)
    : [0, 0, 0];
  const alpha = Number.isFinite(opaciteFond) ? opaciteFond / 100 : 0.8;
  const rgba = `rgba(${r}, ${g}, ${b}, ${alpha})`;
  return preset.gradient ? `${preset.gradient}, ${rgba}` : rgba;
}
