// A video among the page's own files, as an address the web view's media player can read. WebKitGTK
// plays media only from the network schemes and blob addresses, not from the custom scheme that serves
// the page, so the file is fetched once and handed over as a blob.
export async function adresseVideoPage(chemin: string): Promise<string> {
  const reponse = await fetch(chemin);
  if (!reponse.ok) throw new Error(`${chemin} : ${reponse.status}`);
  return URL.createObjectURL(await reponse.blob());
}
