// Prints golden rows for the save-file cipher as the .NET runtime computes them:
// PBKDF2-HMAC-SHA1 (Rfc2898DeriveBytes, 1000 iterations) -> 32-byte key + 16-byte IV,
// AES-256-CBC with PKCS#7 over the UTF-8 bytes of the text, cipher text in Base64.
// Build and run: see README.md next to this file.
using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;

static class Generate
{
    const int Iterations = 1000;

    static readonly byte[] SaltA = { 0x3a, 0x91, 0x5e, 0x07, 0xd2, 0x66, 0x1b, 0xc8, 0x40, 0xf3, 0x2d, 0x89, 0x75 };
    static readonly byte[] SaltB = { 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c };
    static readonly byte[] SaltC = { 0xff, 0x80, 0x7f, 0x10, 0xab, 0xcd, 0xef, 0x00, 0x42, 0x99, 0x3c, 0xc3, 0x5a };

    static string Hex(byte[] b)
    {
        var sb = new StringBuilder(b.Length * 2);
        foreach (byte x in b) sb.Append(x.ToString("x2"));
        return sb.ToString();
    }

    // Tab, newline, carriage return and backslash are written as \t \n \r \\ so a row stays one line.
    static string Escape(string s)
    {
        return s.Replace("\\", "\\\\").Replace("\t", "\\t").Replace("\n", "\\n").Replace("\r", "\\r");
    }

    static bool Same(byte[] a, int offset, byte[] b)
    {
        for (int i = 0; i < b.Length; i++) if (a[offset + i] != b[i]) return false;
        return true;
    }

    static int Main()
    {
        var rows = new[]
        {
            Tuple.Create("pass phrase", SaltA, ""),
            Tuple.Create("pass phrase", SaltA, "h\u00e9llo \u65e5\u672c"),
            Tuple.Create("pass phrase", SaltA, "0123456789abcdef"),
            Tuple.Create("groupKey-extra", SaltB,
                "{\n  \"Values\": {\n    \"coins\": \"120\",\n    \"name\": \"Zo\u00eb\\tTab\",\n    \"stars\": [\n      3,\n      2\n    ]\n  }\n}"),
            Tuple.Create("cl\u00e9 \u65e5\u672c", SaltC, "tab\there\nnew line \\ backslash"),
            Tuple.Create("", SaltB, "empty pass phrase"),
            Tuple.Create("x", SaltC, new string('a', 47)),
        };

        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        stdout.NewLine = "\n";
        stdout.WriteLine("# passphrase\tsalt_hex\tplaintext\tkey_hex\tiv_hex\tciphertext_base64");

        foreach (var row in rows)
        {
            string pass = row.Item1;
            byte[] salt = row.Item2;
            string text = row.Item3;

            byte[] key, iv, whole;
            using (var kdf = new Rfc2898DeriveBytes(pass, salt, Iterations))
            {
                key = kdf.GetBytes(32);
                iv = kdf.GetBytes(16);
            }
            using (var kdf = new Rfc2898DeriveBytes(pass, salt, Iterations))
            {
                whole = kdf.GetBytes(48);
            }
            // Two consecutive reads must equal one 48-byte derivation split at 32.
            if (!Same(whole, 0, key) || !Same(whole, 32, iv))
            {
                Console.Error.WriteLine("split derivation differs from a single 48-byte derivation");
                return 1;
            }

            byte[] plain = new UTF8Encoding(false).GetBytes(text);
            byte[] cipher;
            using (var aes = Aes.Create())
            {
                aes.KeySize = 256;
                aes.BlockSize = 128;
                aes.Mode = CipherMode.CBC;
                aes.Padding = PaddingMode.PKCS7;
                aes.Key = key;
                aes.IV = iv;
                using (var enc = aes.CreateEncryptor())
                    cipher = enc.TransformFinalBlock(plain, 0, plain.Length);
                using (var dec = aes.CreateDecryptor())
                {
                    byte[] back = dec.TransformFinalBlock(cipher, 0, cipher.Length);
                    if (Convert.ToBase64String(back) != Convert.ToBase64String(plain))
                    {
                        Console.Error.WriteLine("round trip failed");
                        return 1;
                    }
                }
            }

            stdout.WriteLine(string.Join("\t", new[]
            {
                Escape(pass), Hex(salt), Escape(text), Hex(key), Hex(iv), Convert.ToBase64String(cipher)
            }));
        }
        stdout.Flush();
        return 0;
    }
}
