// Answers leave as the streamer's own account: viewer text they quote is cut short and cleaned, and an
// answer never starts like a chat command.

export const ECHO_MAX = 80;

// C0 and C1 controls, and the marks that reorder or hide text (bidi embeddings, overrides, isolates).
const CARACTERES_RETIRES = /[\u0000-\u001F\u007F-\u009F\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/g;

/** Viewer text as an answer may quote it: without controls or direction marks, at most 80 characters. */
export function echoSur(texte: string): string {
  const propre = texte.replace(CARACTERES_RETIRES, '');
  const points = Array.from(propre);
  return points.length > ECHO_MAX ? `${points.slice(0, ECHO_MAX - 1).join('')}…` : propre;
}

/**
 * An answer as it leaves: without controls or direction marks (an echoed viewer text cannot hide or
 * reorder the line), and never beginning with "/" or ".", which the chat would run as a command.
 */
export function reponseSure(reponse: string): string {
  const propre = reponse.replace(CARACTERES_RETIRES, '');
  return propre.startsWith('/') || propre.startsWith('.') ? `\u200B${propre}` : propre;
}
