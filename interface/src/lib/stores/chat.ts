// The Twitch chat's state as the connection cards show it. The chat's connection and its messages come
// with the chat page; until then the chat is not connected and holds no message.
import { writable } from 'svelte/store';

export const chatConnecte = writable(false);
export const chatConnexionEnCours = writable(false);
export const chatMessages = writable<readonly unknown[]>([]);
/** How the chat widget draws messages (the chat style card's settings). */
export const chatStyle = writable<Record<string, unknown>>({});
