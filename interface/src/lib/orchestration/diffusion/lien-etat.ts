// The broadcast page's two routes for state: the overlay server's "/etat" WebSocket, always, and the
// host's "widgets:update" event where the page has the host's event interface. The WebSocket comes back
// after a loss: 2, 4, 8, 16 s, then 30 s, ten attempts in all, and a successful opening starts the count
// again.

export const DELAI_INITIAL_MS = 2000;
export const DELAI_MAX_MS = 30000;
export const TENTATIVES_MAX = 10;

/** The part of a WebSocket this link uses. */
export interface SocketEtat {
  onopen: ((e: Event) => void) | null;
  onmessage: ((e: MessageEvent) => void) | null;
  onerror: ((e: Event) => void) | null;
  onclose: ((e: CloseEvent) => void) | null;
  close(): void;
}

export interface DependancesLien {
  estDiffusion: boolean;
  /** "ws(s)://host/etat" of the page's own address. */
  adresse(): string;
  creerSocket(adresse: string): SocketEtat;
  /** Applies one parsed message. */
  distribuer(valeur: unknown): void;
  /** Listens to "widgets:update"; throws where the page has no host event interface. */
  ecouterSnapshots(surSnapshot: (snapshot: unknown) => void): () => void;
  /** Asks the dashboard for a snapshot over the host route. */
  demanderSnapshot(): Promise<unknown>;
  demarrerEcouteVellimo(): void;
  arreterEcouteVellimo(): void;
}

export function adresseEtat(lieu: { protocol: string; host: string }): string {
  return `${lieu.protocol === 'https:' ? 'wss:' : 'ws:'}//${lieu.host}/etat`;
}

export interface LienEtat {
  demarrer(): Promise<void>;
  arreter(): void;
  /** The attempts scheduled since the last opening (0..10). */
  tentatives(): number;
}

export function creerLienEtat(d: DependancesLien): LienEtat {
  let socket: SocketEtat | null = null;
  let enConnexion = false;
  let n = 0;
  let minuterie: ReturnType<typeof setTimeout> | null = null;
  let retirerEcoute: (() => void) | null = null;

  function fermerSocket(): void {
    const ancienne = socket;
    socket = null;
    try {
      ancienne?.close();
    } catch {
      // Already closed.
    }
  }

  function planifierReconnexion(): void {
    if (!d.estDiffusion) return;
    if (n >= TENTATIVES_MAX) {
      console.warn(`[Diffusion] Abandon reconnexion WebSocket après ${TENTATIVES_MAX} tentatives.`);
      return;
    }
    const delai = Math.min(DELAI_INITIAL_MS * 2 ** n, DELAI_MAX_MS);
    n += 1;
    console.log(`[Diffusion] Reconnexion WebSocket /etat dans ${delai}ms (tentative ${n}/${TENTATIVES_MAX})`);
    if (minuterie !== null) clearTimeout(minuterie);
    minuterie = setTimeout(() => {
      minuterie = null;
      connecter();
    }, delai);
  }

  function connecter(): void {
    if (enConnexion || !d.estDiffusion) return;
    fermerSocket();
    enConnexion = true;
    let ws: SocketEtat;
    try {
      ws = d.creerSocket(d.adresse());
    } catch (erreur) {
      console.warn('[Diffusion] WebSocket /etat indisponible :', erreur);
      enConnexion = false;
      planifierReconnexion();
      return;
    }
    socket = ws;
    ws.onopen = () => {
      n = 0;
      enConnexion = false;
      console.log('[Diffusion] WebSocket /etat connecté ✓');
    };
    ws.onmessage = (e) => {
      let valeur: unknown;
      try {
        valeur = JSON.parse(String(e.data));
      } catch (erreur) {
        console.warn('[Diffusion] Snapshot WebSocket invalide :', erreur);
        return;
      }
      d.distribuer(valeur);
    };
    ws.onerror = () => {};
    ws.onclose = () => {
      // A socket replaced or stopped on purpose is no longer current and schedules nothing.
      if (socket !== ws) return;
      enConnexion = false;
      socket = null;
      planifierReconnexion();
    };
  }

  return {
    async demarrer() {
      if (!d.estDiffusion) return;
      retirerEcoute?.();
      retirerEcoute = null;
      let avecHote = false;
      try {
        retirerEcoute = d.ecouterSnapshots((snapshot) => {
          if (typeof snapshot === 'object' && snapshot !== null && 'widgets' in snapshot && Array.isArray(snapshot.widgets)) {
            d.distribuer(snapshot);
          }
        });
        avecHote = true;
      } catch {
        console.log("[Diffusion] Interface d'événements de l'hôte indisponible : synchronisation par WebSocket uniquement");
      }
      d.demarrerEcouteVellimo();
      connecter();
      if (avecHote) {
        try {
          await d.demanderSnapshot();
        } catch {
          // The first "/etat" message carries the stored snapshot anyway.
        }
      }
    },
    arreter() {
      retirerEcoute?.();
      retirerEcoute = null;
      d.arreterEcouteVellimo();
      if (minuterie !== null) clearTimeout(minuterie);
      minuterie = null;
      fermerSocket();
      enConnexion = false;
      n = 0;
    },
    tentatives: () => n,
  };
}
