// A browser WebSocket for tests: every socket created is kept, the test opens it, delivers frames and
// closes it with a code; what the page sends is recorded.
export class WebSocketFactice {
  static readonly CONNECTING = 0;
  static readonly OPEN = 1;
  static readonly CLOSING = 2;
  static readonly CLOSED = 3;
  static instances: WebSocketFactice[] = [];

  readyState = WebSocketFactice.CONNECTING;
  readonly envoyes: string[] = [];
  onopen: ((e: Event) => void) | null = null;
  onmessage: ((e: MessageEvent) => void) | null = null;
  onerror: ((e: Event) => void) | null = null;
  onclose: ((e: CloseEvent) => void) | null = null;

  constructor(readonly url: string) {
    WebSocketFactice.instances.push(this);
  }

  send(texte: string): void {
    if (this.readyState !== WebSocketFactice.OPEN) throw new Error('InvalidStateError');
    this.envoyes.push(texte);
  }
  close(): void {
    this.fermer(1000);
  }

  /** The messages sent, decoded. */
  messages(): Record<string, unknown>[] {
    return this.envoyes.map((t) => JSON.parse(t));
  }
  ouvrir(): void {
    this.readyState = WebSocketFactice.OPEN;
    this.onopen?.(new Event('open'));
  }
  recevoir(valeur: unknown): void {
    this.onmessage?.(new MessageEvent('message', { data: typeof valeur === 'string' ? valeur : JSON.stringify(valeur) }));
  }
  fermer(code: number): void {
    if (this.readyState === WebSocketFactice.CLOSED) return;
    this.readyState = WebSocketFactice.CLOSED;
    this.onclose?.(new CloseEvent('close', { code }));
  }

  static derniere(): WebSocketFactice {
    const ws = WebSocketFactice.instances.at(-1);
    if (!ws) throw new Error('aucun WebSocket créé');
    return ws;
  }
  static installer(): void {
    WebSocketFactice.instances = [];
    (globalThis as Record<string, unknown>).WebSocket = WebSocketFactice;
  }
}
