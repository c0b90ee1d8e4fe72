// Prints golden rows for the protected group save forms as the .NET runtime computes them:
// the keyed SHA-256 of the hash form and the AES-256-CBC/PKCS#7 cipher text of the cipher form,
// with key and IV from Rfc2898DeriveBytes (HMAC-SHA1, 1000 iterations) and the cipher's salt.
// The plain forms below are inputs, written as our renderer writes them; the test checks that.
// Build and run: see README.md next to this file.
using System;
using System.IO;
using System.Security.Cryptography;
using System.Text;

static class Generate
{
    const int Iterations = 1000;

    // The cipher's salt; must equal StringCipher::kSalt.
    static readonly byte[] Salt = { 0xa2, 0xac, 0x0d, 0x1a, 0x8d, 0x2e, 0x9c, 0x8a, 0xb9, 0xb8, 0x51, 0x2c, 0x93 };

    const string Warning = "Your data will be deleted if you edit this file!!!!";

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

    static string Sha256Hex(string text)
    {
        using (var sha = SHA256.Create())
            return Hex(sha.ComputeHash(new UTF8Encoding(false).GetBytes(text)));
    }

    static string Encrypt(string text, string pass)
    {
        byte[] key, iv;
        using (var kdf = new Rfc2898DeriveBytes(pass, Salt, Iterations))
        {
            key = kdf.GetBytes(32);
            iv = kdf.GetBytes(16);
        }
        byte[] plain = new UTF8Encoding(false).GetBytes(text);
        using (var aes = Aes.Create())
        {
            aes.KeySize = 256;
            aes.BlockSize = 128;
            aes.Mode = CipherMode.CBC;
            aes.Padding = PaddingMode.PKCS7;
            aes.Key = key;
            aes.IV = iv;
            byte[] cipher;
            using (var enc = aes.CreateEncryptor())
                cipher = enc.TransformFinalBlock(plain, 0, plain.Length);
            using (var dec = aes.CreateDecryptor())
            {
                string back = new UTF8Encoding(false).GetString(dec.TransformFinalBlock(cipher, 0, cipher.Length));
                if (back != text) throw new Exception("round trip failed");
            }
            return Convert.ToBase64String(cipher);
        }
    }

    // The plain form nested one level deeper, as it stands inside the hash form.
    static string Indent(string text)
    {
        return text.Replace("\n", "\n  ");
    }

    static string HashFile(string hash, string plain)
    {
        return "{\n  \"WARNING!!\": \"" + Warning + "\",\n  \"Hash\": \"" + hash + "\",\n  \"Content\": " + Indent(plain) + "\n}";
    }

    static string CipherFile(string cipher)
    {
        return "{\n  \"Content\": \"" + cipher + "\"\n}";
    }

    static int Main()
    {
        // name, group key, keyEncrypt, nodeEncrypt values ("|" between nodes), plain form
        var rows = new[]
        {
            new[] { "empty", "empty", "", "", "{\n  \"Values\": {}\n}" },
            new[] { "ints and texts", "save", "s3cr\u00e9t", "",
                "{\n  \"Values\": {\n    \"coins\": 120,\n    \"lives\": -3,\n    \"name\": \"Zo\u00eb\\tTab \\\"q\\\" \u65e5\u672c\",\n    \"empty\": \"\"\n  }\n}" },
            new[] { "arrays, floats and bools", "progress", "built-in", "device-7|player",
                "{\n  \"Values\": {\n    \"stars\": [\n      3,\n      0,\n      2\n    ],\n    \"volume\": 0.5,\n    \"scale\": 1.0,\n    \"tiny\": 1E-05,\n    \"offset\": -2.5,\n    \"sound\": true,\n    \"music\": false,\n    \"weights\": [\n      0.1,\n      2.0\n    ]\n  }\n}" },
            new[] { "nested groups", "profile/main", "k", "x",
                "{\n  \"Values\": {\n    \"coins\": 7,\n    \"level\": {\n      \"Values\": {\n        \"score\": 2147483647,\n        \"best\": -2147483648,\n        \"inner\": {\n          \"Values\": {}\n        }\n      }\n    },\n    \"flags\": [\n      true,\n      false\n    ]\n  }\n}" },
            new[] { "only the key", "k", "", "",
                "{\n  \"Values\": {\n    \"a\": \"+/=\\\\ slash / and plus +\"\n  }\n}" },
        };

        var stdout = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        stdout.NewLine = "\n";
        stdout.WriteLine("# salt " + Hex(Salt) + ", PBKDF2-HMAC-SHA1 " + Iterations + " iterations, AES-256-CBC PKCS#7");
        stdout.WriteLine("# case\tkey\tkeyEncrypt\tnodeEncrypt\tplain\thash\thash_file\tcipher\tcipher_file");

        foreach (var row in rows)
        {
            string pass = row[1] + row[2] + row[3].Replace("|", "");
            string plain = row[4];
            string hash = Sha256Hex(pass + plain);
            string cipher = Encrypt(plain, pass);
            stdout.WriteLine(string.Join("\t", new[]
            {
                Escape(row[0]), Escape(row[1]), Escape(row[2]), Escape(row[3]), Escape(plain),
                hash, Escape(HashFile(hash, plain)), cipher, Escape(CipherFile(cipher))
            }));
        }
        stdout.Flush();
        return 0;
    }
}
